# The store's window classes: the shared category tree, the SQL console and the table viewer.
# Included by this folder's CMakeLists.txt; kept apart so the folder's build does not depend
# on which parent adds it.
set(_sw "${CMAKE_CURRENT_LIST_DIR}")
file(GLOB STORE_WINDOWS_SOURCES CONFIGURE_DEPENDS "${_sw}/*.cpp")
set(_sw_libs store platform_ui)
if(TARGET platform_ui_web)
  list(APPEND _sw_libs platform_ui_web)
endif()
merchora_library(store_windows SOURCES ${STORE_WINDOWS_SOURCES} LIBS ${_sw_libs})
file(GLOB _sw_tests CONFIGURE_DEPENDS "${_sw}/tests/*Test.cpp")
foreach(t IN LISTS _sw_tests)
  get_filename_component(n "${t}" NAME_WE)
  merchora_test(store_windows_${n} LABEL store SOURCES "${t}" LIBS store_windows)
endforeach()
