# Helpers that keep every target of the tree built the same way.
#
# Sources are collected from a library's folder tree, so adding a file needs no edit here; the
# CONFIGURE_DEPENDS flag makes a new file re-run the configure step on its own.

function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# qv_library(NAME <name> DIR <folder> [PCH <headers...>] [LINK <targets...>] [PUBLIC_LINK <targets...>])
function(qv_library)
  cmake_parse_arguments(ARG "" "NAME;DIR" "PCH;LINK;PUBLIC_LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    # A layer that is still empty builds as an empty library so the ones above it can link it already.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_empty.cpp)
    file(WRITE ${empty} "")
    set(sources ${empty})
  endif()
  add_library(${ARG_NAME} SHARED ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_LINK})
  if(ARG_PCH)
    target_precompile_headers(${ARG_NAME} PRIVATE ${ARG_PCH})
  endif()
  qv_warnings(${ARG_NAME})
endfunction()

# qv_test(NAME <name> DIR <folder> APP <QCoreApplication|QGuiApplication|QApplication> LINK <targets...>):
# one GoogleTest executable per library, with the application object its library needs.
function(qv_test)
  cmake_parse_arguments(ARG "" "NAME;DIR;APP" "LINK;PCH" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE QV_TEST_APPLICATION=${ARG_APP} QV_TEST_APPLICATION_HEADER=<${ARG_APP}>)
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${ARG_NAME} PRIVATE QV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_PCH)
    target_precompile_headers(${ARG_NAME} PRIVATE ${ARG_PCH})
  endif()
  qv_warnings(${ARG_NAME})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} --gtest_brief=1)
  set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()
