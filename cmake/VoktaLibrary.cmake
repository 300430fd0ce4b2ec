# The libraries that other tools link: each is vokta_<name> in this build and Vokta::<name> everywhere (alias
# here, exported and installed under that name). Their public headers are copied into
# <build>/include/vokta/<folder>/ and installed into <prefix>/include/vokta/<folder>/, so that a user writes
# #include <vokta/exchange/JwwGaibu.h> and sees no other folder of this source tree. Vokta's own code keeps
# including "exchange/JwwGaibu.h" from the source root; the public headers include each other by relative
# paths, which hold in both places.
include(GNUInstallDirs)
set(VOKTA_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)

# vokta_add_library(name sources...): a static library vokta_<name> with the alias Vokta::<name>.
function(vokta_add_library name)
  set(target vokta_${name})
  add_library(${target} STATIC ${ARGN})
  add_library(Vokta::${name} ALIAS ${target})
  # A Debug build's libraries are named apart, so that it installs beside a Release build into one prefix
  # and the package picks the libraries of the configuration that a tool builds.
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} DEBUG_POSTFIX d)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target}
    PUBLIC $<BUILD_INTERFACE:${VOKTA_INCLUDE_DIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${PROJECT_SOURCE_DIR})
  # vokta_warnings' options, taken over rather than linked: a linked target would have to be exported too.
  target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:vokta_warnings,INTERFACE_COMPILE_OPTIONS>)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:vokta_warnings,INTERFACE_COMPILE_DEFINITIONS>)
  set_property(GLOBAL APPEND PROPERTY VOKTA_LIBRARIES ${target})
endfunction()

# vokta_public_headers(headers...): headers of the current folder that a user of the libraries includes.
function(vokta_public_headers)
  foreach(header IN LISTS ARGN)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    configure_file(${header} ${VOKTA_INCLUDE_DIR}/vokta/${path} COPYONLY)
  endforeach()
endfunction()

# The build tree as a package: find_package(Vokta) with Vokta_DIR set to the build folder finds the libraries
# built there. Called once every library is defined.
function(vokta_export_build_tree)
  include(CMakePackageConfigHelpers)
  get_property(libraries GLOBAL PROPERTY VOKTA_LIBRARIES)
  export(TARGETS ${libraries} NAMESPACE Vokta:: FILE ${PROJECT_BINARY_DIR}/VoktaTargets.cmake)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VoktaConfig.cmake ${PROJECT_BINARY_DIR}/VoktaConfig.cmake COPYONLY)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/VoktaConfigVersion.cmake
                                   COMPATIBILITY SameMajorVersion)
endfunction()
