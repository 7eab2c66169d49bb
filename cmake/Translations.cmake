# Message catalogues.
#
# Build: every resources/po/<domain>/<code>.po is compiled by msgfmt into
# <build>/locale/<code>/LC_MESSAGES/<domain>.mo, and resources/Language.cfg is copied beside
# them. The build
# tree is the data folder of the tarvik program built in it.
#
# Templates: the target update_translations extracts the tr() texts of each domain's sources
# with lupdate into <build>/po/<domain>.pot and merges them into the domain's .po files with
# msgmerge. The "qt" domain (Qt's own texts that our windows show) is written by hand.
#
# This file is also the script update_translations runs (cmake -P), so that the sources are
# collected when it runs rather than when the build was configured.

if(CMAKE_SCRIPT_MODE_FILE)
  # Sources of the domains. "default": the program's own windows and the launcher's messages;
  # "dialogs": the reusable dialogs and tools; "units": the support library and the windows'
  # building blocks (ui/).
  set(src "${TARVIK_SOURCE_DIR}/src")
  set(default_patterns
    "${src}/mainwindow/*" "${src}/launcher/*" "${src}/dosbox/*"
    "${src}/dialogs/AppSettings*" "${src}/dialogs/Settings*" "${src}/dialogs/DosBoxSet*"
    "${src}/tools/TxtConvert*")
  file(GLOB_RECURSE default_sources ${default_patterns})
  file(GLOB_RECURSE dialogs_sources "${src}/dialogs/*" "${src}/tools/*")
  if(default_sources)
    list(REMOVE_ITEM dialogs_sources ${default_sources})
  endif()
  file(GLOB_RECURSE units_sources
    "${src}/support/*" "${src}/catalogue/*" "${src}/platform/*" "${src}/ui/*")

  file(MAKE_DIRECTORY "${TARVIK_BINARY_DIR}/po")
  foreach(domain IN ITEMS default dialogs units)
    list(FILTER ${domain}_sources INCLUDE REGEX "\\.(cpp|h)$")
    set(pot "${TARVIK_BINARY_DIR}/po/${domain}.pot")
    file(REMOVE "${pot}")
    if(NOT ${domain}_sources)
      # A domain without sources yet still gets a template, so its .po files lose no texts
      # silently: msgmerge keeps them as obsolete entries.
      file(WRITE "${pot}" "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n")
    else()
      list(SORT ${domain}_sources)
      execute_process(
        COMMAND "${LUPDATE}" -silent -I "${src}" ${${domain}_sources} -ts "${pot}"
        RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "lupdate failed for the domain ${domain}")
      endif()
    endif()
    file(GLOB po_files "${TARVIK_SOURCE_DIR}/resources/po/${domain}/*.po")
    foreach(po IN LISTS po_files)
      execute_process(
        COMMAND "${MSGMERGE}" --quiet --update --backup=none --no-wrap --no-location
                "${po}" "${pot}"
        RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "msgmerge failed for ${po}")
      endif()
      message(STATUS "Updated ${po}")
    endforeach()
  endforeach()
  return()
endif()

find_program(TARVIK_MSGFMT msgfmt REQUIRED)
find_program(TARVIK_MSGMERGE msgmerge)
set(_tarvik_qt_bin_hints /usr/lib/qt6/bin)
if(TARGET Qt6::moc)
  get_target_property(_tarvik_moc Qt6::moc IMPORTED_LOCATION)
  if(_tarvik_moc)
    get_filename_component(_tarvik_moc_dir "${_tarvik_moc}" DIRECTORY)
    list(APPEND _tarvik_qt_bin_hints "${_tarvik_moc_dir}" "${_tarvik_moc_dir}/../bin")
  endif()
endif()
find_program(TARVIK_LUPDATE NAMES lupdate lupdate-qt6 HINTS ${_tarvik_qt_bin_hints})

file(GLOB _tarvik_po_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/po/*/*.po")
set(_tarvik_catalogue_outputs)
foreach(po IN LISTS _tarvik_po_files)
  get_filename_component(code "${po}" NAME_WE)
  get_filename_component(domain_dir "${po}" DIRECTORY)
  get_filename_component(domain "${domain_dir}" NAME)
  set(mo_dir "${CMAKE_BINARY_DIR}/locale/${code}/LC_MESSAGES")
  set(mo "${mo_dir}/${domain}.mo")
  add_custom_command(OUTPUT "${mo}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${mo_dir}"
    COMMAND "${TARVIK_MSGFMT}" --check -o "${mo}" "${po}"
    DEPENDS "${po}"
    COMMENT "Compiling the ${domain} catalogue for ${code}"
    VERBATIM)
  list(APPEND _tarvik_catalogue_outputs "${mo}")
  install(FILES "${mo}" DESTINATION "share/tarvik/locale/${code}/LC_MESSAGES")
endforeach()

# The language list, each language named in its own language.
file(GLOB _tarvik_language_lists CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/resources/Language.cfg")
foreach(list_file IN LISTS _tarvik_language_lists)
  file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}/resources" "${list_file}")
  set(copy "${CMAKE_BINARY_DIR}/${relative}")
  add_custom_command(OUTPUT "${copy}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${list_file}" "${copy}"
    DEPENDS "${list_file}"
    COMMENT "Copying ${relative}"
    VERBATIM)
  list(APPEND _tarvik_catalogue_outputs "${copy}")
  get_filename_component(relative_dir "${relative}" DIRECTORY)
  install(FILES "${copy}" DESTINATION "share/tarvik/${relative_dir}")
endforeach()

add_custom_target(translations ALL DEPENDS ${_tarvik_catalogue_outputs})
# Tests and the program read the catalogues of the build tree: a clean build has them.
add_dependencies(tarvikcore translations)

if(TARVIK_LUPDATE AND TARVIK_MSGMERGE)
  add_custom_target(update_translations
    COMMAND ${CMAKE_COMMAND}
      "-DTARVIK_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DTARVIK_BINARY_DIR=${CMAKE_BINARY_DIR}"
      "-DLUPDATE=${TARVIK_LUPDATE}" "-DMSGMERGE=${TARVIK_MSGMERGE}"
      -P "${CMAKE_CURRENT_LIST_FILE}"
    COMMENT "Extracting the texts and merging them into resources/po"
    VERBATIM)
else()
  add_custom_target(update_translations
    COMMAND ${CMAKE_COMMAND} -E echo "update_translations needs lupdate (qt6-l10n-tools) and msgmerge (gettext)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()

# The tests find the catalogues of this build through TARVIK_BUILD_DATA_DIR. The test targets
# are made after this file is read, so the definition is added once the top directory is done.
function(_tarvik_tests_use_build_data)
  if(NOT TARVIK_TESTS OR NOT EXISTS "${CMAKE_SOURCE_DIR}/tests/CMakeLists.txt")
    return()
  endif()
  get_property(targets DIRECTORY "${CMAKE_SOURCE_DIR}/tests" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_compile_definitions(${target} PRIVATE TARVIK_BUILD_DATA_DIR="${CMAKE_BINARY_DIR}")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _tarvik_tests_use_build_data)
