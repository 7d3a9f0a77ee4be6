# The main window's stored picture (its unpacking, its scaling, its outline's
# rectangles) has no window code, so that it can be tested natively; the Windows build
# and the native tests both use it.
if(NOT TARGET ui_packed_picture)
    add_library(ui_packed_picture STATIC ${CMAKE_CURRENT_LIST_DIR}/inflate.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/packed_picture.cpp)
    target_include_directories(ui_packed_picture PUBLIC ${PROJECT_SOURCE_DIR})
endif()
