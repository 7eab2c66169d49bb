# Images, user guide, desktop launcher and installation.
#
# Build: the SVG drawings of resources/icons.qrc are compiled into tarvikui (AppImages.cpp
# registers them); the user guides resources/help/*.html are copied into <build>/help/, so the
# build tree is a complete data folder (see DataFolder()).
#
# Install: the program in bin/, the data folder in share/tarvik/ (locale/ and Language.cfg come
# from Translations.cmake, help/ from here), the launcher in share/applications/, the
# application icon in the hicolor theme, the AppStream metadata in share/metainfo/ and the
# manual page (English and German) in share/man/.
#
# This file is also the script of the test install_layout (cmake -P): it installs the build
# into a scratch prefix and checks that every file lands where the desktop and DataFolder()
# look for it.

if(CMAKE_SCRIPT_MODE_FILE)
  set(prefix "${TARVIK_BINARY_DIR}/install-check")
  file(REMOVE_RECURSE "${prefix}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${TARVIK_BINARY_DIR}" --prefix "${prefix}"
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
  endif()
  foreach(file IN ITEMS
      bin/tarvik
      share/applications/tarvik.desktop
      share/metainfo/org.tarvik.Tarvik.metainfo.xml
      share/man/man1/tarvik.1
      share/man/de/man1/tarvik.1
      share/icons/hicolor/scalable/apps/tarvik.svg
      share/tarvik/Language.cfg
      share/tarvik/help/tarvik-en.html
      share/tarvik/help/tarvik-de.html
      share/tarvik/locale/de/LC_MESSAGES/default.mo)
    if(NOT EXISTS "${prefix}/${file}")
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${prefix}")
  return()
endif()

qt_add_resources(_tarvik_icon_sources "${CMAKE_SOURCE_DIR}/resources/icons.qrc")
target_sources(tarvikui PRIVATE ${_tarvik_icon_sources})

file(GLOB _tarvik_help_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/help/*.html")
set(_tarvik_help_outputs)
foreach(help IN LISTS _tarvik_help_files)
  get_filename_component(name "${help}" NAME)
  set(copy "${CMAKE_BINARY_DIR}/help/${name}")
  add_custom_command(OUTPUT "${copy}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${help}" "${copy}"
    DEPENDS "${help}"
    COMMENT "Copying help/${name}"
    VERBATIM)
  list(APPEND _tarvik_help_outputs "${copy}")
  install(FILES "${copy}" DESTINATION share/tarvik/help)
endforeach()
add_custom_target(help_files ALL DEPENDS ${_tarvik_help_outputs})
# The program and the tests look for the guide in the build tree's data folder.
add_dependencies(tarvikcore help_files)

install(TARGETS tarvik RUNTIME DESTINATION bin)
install(FILES "${CMAKE_SOURCE_DIR}/resources/tarvik.desktop" DESTINATION share/applications)
install(FILES "${CMAKE_SOURCE_DIR}/resources/icons/tarvik.svg"
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${CMAKE_SOURCE_DIR}/resources/tarvik.metainfo.xml"
        DESTINATION share/metainfo RENAME org.tarvik.Tarvik.metainfo.xml)
install(FILES "${CMAKE_SOURCE_DIR}/resources/man/tarvik.1" DESTINATION share/man/man1)
install(FILES "${CMAKE_SOURCE_DIR}/resources/man/de/tarvik.1" DESTINATION share/man/de/man1)

if(TARVIK_TESTS)
  # A missing validator must fail the test, not skip it: fall back to the bare name, which
  # ctest reports as a program it cannot find.
  find_program(TARVIK_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(NOT TARVIK_DESKTOP_FILE_VALIDATE)
    set(TARVIK_DESKTOP_FILE_VALIDATE desktop-file-validate)
  endif()
  add_test(NAME desktop_file_validate
    COMMAND "${TARVIK_DESKTOP_FILE_VALIDATE}" "${CMAKE_SOURCE_DIR}/resources/tarvik.desktop")
  # The validator only warns about some faults; treat any output as a failure.
  set_tests_properties(desktop_file_validate PROPERTIES FAIL_REGULAR_EXPRESSION ".+")

  # The AppStream metadata as software centres read it: warnings fail too.
  find_program(TARVIK_APPSTREAMCLI appstreamcli)
  if(NOT TARVIK_APPSTREAMCLI)
    set(TARVIK_APPSTREAMCLI appstreamcli)
  endif()
  add_test(NAME appstream_validate
    COMMAND "${TARVIK_APPSTREAMCLI}" validate --no-net
            "${CMAKE_SOURCE_DIR}/resources/tarvik.metainfo.xml")

  # The manual pages format without a warning.
  find_program(TARVIK_GROFF groff)
  if(NOT TARVIK_GROFF)
    set(TARVIK_GROFF groff)
  endif()
  foreach(page IN ITEMS man/tarvik.1 man/de/tarvik.1)
    string(REPLACE "/" "_" page_test "${page}")
    add_test(NAME manpage_${page_test}
      COMMAND "${TARVIK_GROFF}" -k -man -Tutf8 -ww -z "${CMAKE_SOURCE_DIR}/resources/${page}")
    set_tests_properties(manpage_${page_test} PROPERTIES FAIL_REGULAR_EXPRESSION ".+")
  endforeach()

  add_test(NAME install_layout
    COMMAND "${CMAKE_COMMAND}" "-DTARVIK_BINARY_DIR=${CMAKE_BINARY_DIR}"
            -P "${CMAKE_CURRENT_LIST_FILE}")
endif()
