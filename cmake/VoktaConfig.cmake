# find_package(Vokta): the targets Vokta::platform, Vokta::util, Vokta::exchange and Vokta::fill.
include(CMakeFindDependencyMacro)
find_dependency(Threads)  # the reader and the search use a second thread
include(${CMAKE_CURRENT_LIST_DIR}/VoktaTargets.cmake)
