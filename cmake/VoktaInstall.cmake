# What `cmake --install` puts under the prefix: the libraries and their headers (include/vokta/...), the CMake
# package (lib/cmake/Vokta), the licence (share/doc/Vokta), the pkg-config files (lib/pkgconfig: vokta,
# vokta-fill; they name the libraries of the configuration installed last) and the programs built.
get_property(libraries GLOBAL PROPERTY VOKTA_LIBRARIES)
install(TARGETS ${libraries} EXPORT VoktaTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${VOKTA_INCLUDE_DIR}/vokta DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(VOKTA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vokta)
install(EXPORT VoktaTargets NAMESPACE Vokta:: DESTINATION ${VOKTA_CMAKE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/VoktaConfig.cmake ${PROJECT_BINARY_DIR}/VoktaConfigVersion.cmake
        DESTINATION ${VOKTA_CMAKE_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The .pc files find the prefix from their own place, so that any --prefix given at install time holds.
set(VOKTA_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VOKTA_PKGCONFIG_TO_PREFIX /prefix/${VOKTA_PKGCONFIG_DIR} /prefix)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VOKTA_LIBRARY_POSTFIX d)
endif()
foreach(package vokta vokta-fill)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${package}.pc.in ${PROJECT_BINARY_DIR}/${package}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${package}.pc DESTINATION ${VOKTA_PKGCONFIG_DIR})
endforeach()

foreach(program vokta vokta-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
