# find_package(Vokta): the targets Vokta::platform, Vokta::util, Vokta::exchange and Vokta::fill.
include(CMakeFindDependencyMacro)
find_dependency(Threads)  # Vokta::fill searches on several threads
include(${CMAKE_CURRENT_LIST_DIR}/VoktaTargets.cmake)
