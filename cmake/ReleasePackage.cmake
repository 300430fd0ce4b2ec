# The release package of the Windows build: the programs, the guides as HTML pages, their pictures, a sample
# transfer file to try and the licence, in a folder of their own, zipped. Included once every directory is read,
# so that it knows whether vokta-cli exists. A test builds the zip and checks what it holds.

function(vokta_add_release_package)
  # Debian's python3 (first, before any other on PATH): it has python3-markdown for the HTML pages.
  find_program(VOKTA_DOCS_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)
  set(name vokta-${PROJECT_VERSION})
  set(folder ${CMAKE_BINARY_DIR}/package/${name})
  set(zip ${CMAKE_BINARY_DIR}/${name}-windows-x64.zip)
  set(docs ${VOKTA_DOCS_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/release-docs.py)
  set(programs vokta)
  if(TARGET vokta-cli)
    list(APPEND programs vokta-cli)
  endif()
  set(program_files)
  foreach(program IN LISTS programs)
    list(APPEND program_files $<TARGET_FILE:${program}>)
  endforeach()
  file(GLOB pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/images/*.svg
                                         ${PROJECT_SOURCE_DIR}/docs/images/*.png)

  add_custom_target(package-release
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/images ${folder}/sample
    COMMAND ${CMAKE_COMMAND} -E copy ${program_files} ${folder}
    COMMAND ${docs} html ${PROJECT_SOURCE_DIR}/docs/user-guide.ja.md ${folder}/user-guide.ja.html
            ${PROJECT_VERSION}
    COMMAND ${docs} html ${PROJECT_SOURCE_DIR}/docs/user-guide.md ${folder}/user-guide.html ${PROJECT_VERSION}
    COMMAND ${CMAKE_COMMAND} -E copy ${pictures} ${folder}/images
    COMMAND ${docs} text ${PROJECT_SOURCE_DIR}/LICENSE ${folder}/LICENSE.txt
    COMMAND ${docs} text ${PROJECT_SOURCE_DIR}/docs/sample-readme.txt ${folder}/sample/README.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/examples/samples/tin-100-points-cp932.txt
            ${folder}/sample/tin-100-points.txt
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
            ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
    COMMAND ${CMAKE_COMMAND} -E echo "Release package: ${zip}"
    VERBATIM)
  add_dependencies(package-release ${programs})

  if(VOKTA_BUILD_TESTS)
    add_test(NAME release_package_build
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target package-release)
    set_tests_properties(release_package_build PROPERTIES FIXTURES_SETUP release_package)
    add_test(NAME release_package_contents
             COMMAND ${VOKTA_DOCS_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/check-release-zip.py ${zip} ${name})
    set_tests_properties(release_package_contents PROPERTIES FIXTURES_REQUIRED release_package)
  endif()
endfunction()

if(TARGET vokta)  # the Windows build of Vokta itself, not a consumer's build that only takes the libraries
  vokta_add_release_package()
endif()

# The guide's drawings are made from a sample by vokta-cli; this test fails when they no longer show what it
# draws (scripts/make-guide-pictures.sh makes them anew). The dialog's picture needs Wine: run
# scripts/make-dialog-picture.sh when the dialog's look changes.
if(VOKTA_BUILD_TESTS AND TARGET vokta-cli AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME guide_pictures_current
           COMMAND bash -c [[rm -rf "$2" && bash scripts/make-guide-pictures.sh "$1" "$2" >/dev/null &&
                             for made in "$2"/*; do cmp "$made" "docs/images/${made##*/}" || exit 1; done]]
                   -- $<TARGET_FILE:vokta-cli> ${CMAKE_BINARY_DIR}/guide-pictures
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()
