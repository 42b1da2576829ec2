# The module the module and version tests load: a shared library that
# registers a version block and resources for its own HMODULE and exports a
# function. It lands beside the test program, as a DLL would.
add_library(win32_test_module SHARED ${CMAKE_CURRENT_LIST_DIR}/modules/TestModule.cpp)
target_link_libraries(win32_test_module PRIVATE win32)
add_dependencies(win32_tests win32_test_module)
target_compile_definitions(win32_tests PRIVATE VANTOR_TEST_MODULE="$<TARGET_FILE:win32_test_module>")

# The Win32 tests that run threads: a program of their own, so that they
# carry the label that also runs them under ThreadSanitizer.
file(GLOB win32_thread_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/services_threads/*.cpp)
vantor_test(win32_services_thread_tests SOURCES ${win32_thread_sources} LIBS win32 LABELS threads)
