# The folder tree's model has no window code, so that it can be tested natively
# against the memory platform; the Windows build and the native tests both use it.
if(NOT TARGET ui_folder_model)
    add_library(ui_folder_model STATIC ${CMAKE_CURRENT_LIST_DIR}/folder_model.cpp)
    target_link_libraries(ui_folder_model PUBLIC platform common)
    target_include_directories(ui_folder_model PUBLIC ${PROJECT_SOURCE_DIR})
endif()
