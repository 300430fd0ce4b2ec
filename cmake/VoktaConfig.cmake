# find_package(Vokta [COMPONENTS ...]): the targets Vokta::platform, Vokta::util, Vokta::exchange and
# Vokta::fill, of each configuration installed (a Debug build's libraries end in "d").
include(CMakeFindDependencyMacro)
find_dependency(Threads)  # the reader and the search use a second thread
include(${CMAKE_CURRENT_LIST_DIR}/VoktaTargets.cmake)

# COMPONENTS names libraries: a name that is none of them fails a REQUIRED search instead of passing unseen.
foreach(component IN LISTS Vokta_FIND_COMPONENTS)
  if(TARGET Vokta::${component})
    set(Vokta_${component}_FOUND TRUE)
  else()
    set(Vokta_${component}_FOUND FALSE)
    if(Vokta_FIND_REQUIRED_${component})
      set(Vokta_FOUND FALSE)
      set(Vokta_NOT_FOUND_MESSAGE
          "Vokta has no component '${component}'; its components are platform, util, exchange and fill")
    endif()
  endif()
endforeach()
