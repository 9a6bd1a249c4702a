# Helpers that keep every target of the tree built the same way.
#
# Sources are collected from a library's folder tree, so adding a file needs no edit here; the
# CONFIGURE_DEPENDS flag makes a new file re-run the configure step on its own.

# Unity builds: a target's sources compile in batches, so the headers they share are parsed once per batch
# instead of once per file. Names at file scope must then be unique within a target (anonymous
# namespaces included). QV_UNITY_BUILD=OFF builds file by file, e.g. to check a file's own includes.
option(QV_UNITY_BUILD "Compile each target's sources in batches" ON)

function(qv_unity target)
  if(QV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# CI builds with every warning an error (scripts/test passes it when QV_WERROR=1, as .ci/run does), so a new
# warning cannot land; a developer's build keeps them warnings.
option(QV_WARNINGS_AS_ERRORS "Treat compiler warnings in our own targets as errors" OFF)

function(qv_warnings target)
  # A dropped Result or error-reporting bool is an error, not a warning.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Werror=unused-result)
  if(QV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qv_library(NAME <name> DIR <folder> [PCH <headers...>] [LINK <targets...>] [PUBLIC_LINK <targets...>]
#            [PCH_FROM <target>] [NO_UNITY] [STATIC])
# PCH_FROM shares another target's precompiled header instead of building one of its own. STATIC makes an
# archive that its users link whole (classes that register themselves at start-up), and installs nothing.
function(qv_library)
  cmake_parse_arguments(ARG "NO_UNITY;STATIC" "NAME;DIR;PCH_FROM" "PCH;LINK;PUBLIC_LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    # A layer that is still empty builds as an empty library so the ones above it can link it already.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_empty.cpp)
    file(WRITE ${empty} "")
    set(sources ${empty})
  endif()
  if(ARG_STATIC)
    add_library(${ARG_NAME} STATIC ${sources})
  else()
    add_library(${ARG_NAME} SHARED ${sources})
  endif()
  # No <name>_EXPORTS macro: nothing uses it, and a per-library macro would stop the libraries from sharing
  # one precompiled header (GCC refuses a header made under other macro definitions).
  set_target_properties(${ARG_NAME} PROPERTIES DEFINE_SYMBOL "")
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_LINK})
  if(ARG_PCH)
    target_precompile_headers(${ARG_NAME} PRIVATE ${ARG_PCH})
  elseif(ARG_PCH_FROM)
    target_precompile_headers(${ARG_NAME} REUSE_FROM ${ARG_PCH_FROM})
  endif()
  qv_warnings(${ARG_NAME})
  if(NOT ARG_NO_UNITY)
    qv_unity(${ARG_NAME})
  endif()
  # The program and the action modules load every shared library of ours from <prefix>/lib.
  if(NOT ARG_STATIC)
    install(TARGETS ${ARG_NAME} LIBRARY DESTINATION lib)
  endif()
endfunction()

# qv_test(NAME <name> DIR <folder> APP <QCoreApplication|QGuiApplication|QApplication> LINK <targets...>
#         [PCH <headers...> | PCH_FROM <target>] [NO_UNITY] [SHARDS <n>] [NO_CTEST]):
# one GoogleTest executable per library, with the application object its library needs. With SHARDS its
# tests are split between n ctests (<name>_shard<i>, GoogleTest's sharding), which run side by side and are
# each held to the time limit. NO_CTEST leaves the registering to the caller (an executable run with
# settings of its own, as the soak).
function(qv_test)
  cmake_parse_arguments(ARG "NO_UNITY;NO_CTEST" "NAME;DIR;APP;PCH_FROM;SHARDS" "LINK;PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  # The main, with the application class this executable needs. It is a file of its own (outside the unity
  # batches and their shared precompiled header, whose macros must not differ between executables).
  set(main ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_main.cpp)
  set(main_text "#define QV_TEST_APPLICATION ${ARG_APP}\n#define QV_TEST_APPLICATION_HEADER <${ARG_APP}>\n#include \"support/TestMain.cpp\"\n")
  if(NOT EXISTS ${main})
    file(WRITE ${main} "${main_text}")
  else()
    file(READ ${main} old_main_text)
    if(NOT old_main_text STREQUAL main_text)
      file(WRITE ${main} "${main_text}")
    endif()
  endif()
  add_executable(${ARG_NAME} ${sources} ${main})
  set_source_files_properties(${main} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON
    COMPILE_DEFINITIONS QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  if(ARG_APP STREQUAL "QApplication")
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Widgets)
  elseif(ARG_APP STREQUAL "QGuiApplication")
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Gui)
  endif()
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Test fixtures live in their files' anonymous namespaces; inside a unity batch GCC would warn that the
  # test classes generated from them derive from a type of another file's namespace.
  target_compile_options(${ARG_NAME} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  if(ARG_PCH)
    target_precompile_headers(${ARG_NAME} PRIVATE ${ARG_PCH})
  elseif(ARG_PCH_FROM)
    target_precompile_headers(${ARG_NAME} REUSE_FROM ${ARG_PCH_FROM})
  endif()
  qv_warnings(${ARG_NAME})
  if(NOT ARG_NO_UNITY)
    qv_unity(${ARG_NAME})
  endif()
  if(ARG_NO_CTEST)
    return()
  endif()
  if(NOT ARG_SHARDS)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} --gtest_brief=1)
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${ARG_NAME}_shard${shard} COMMAND ${ARG_NAME} --gtest_brief=1)
    set_tests_properties(${ARG_NAME}_shard${shard} PROPERTIES TIMEOUT 900
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# Gives every test registered so far in this directory settings and data folders of its own (HOME and the
# XDG config, data, cache and state folders inside one folder, named by QV_TEST_HOME, emptied before each
# run by the test SETUP_TEST) and puts it under the guard of the user's files (fixture "user_files",
# tests/CMakeLists.txt). Tests labelled "test-folders" are left as they are. Call it after the directory's
# last add_test.
function(qv_private_test_folders SETUP_TEST)
  get_property(tests DIRECTORY PROPERTY TESTS)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/test-folders)
  set(script_text "file(REMOVE_RECURSE \"${base}\")\n")
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if(labels AND "test-folders" IN_LIST labels)
      continue()
    endif()
    set(root ${base}/${test})
    string(APPEND script_text "file(MAKE_DIRECTORY \"${root}/home\" \"${root}/config\" \"${root}/data\" \"${root}/cache\" \"${root}/state\")\n")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      QV_TEST_HOME=${root} HOME=${root}/home XDG_CONFIG_HOME=${root}/config XDG_DATA_HOME=${root}/data
      XDG_CACHE_HOME=${root}/cache XDG_STATE_HOME=${root}/state)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${SETUP_TEST} user_files)
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${SETUP_TEST}.cmake CONTENT "${script_text}" @ONLY)
  add_test(NAME ${SETUP_TEST} COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_BINARY_DIR}/${SETUP_TEST}.cmake)
  set_tests_properties(${SETUP_TEST} PROPERTIES FIXTURES_SETUP ${SETUP_TEST} LABELS test-folders)
endfunction()
