# find_package(Vokta): the targets Vokta::platform, Vokta::util, Vokta::exchange and Vokta::fill.
include(${CMAKE_CURRENT_LIST_DIR}/VoktaTargets.cmake)
