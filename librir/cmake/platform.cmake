# The os_* helpers reach the session bus for sleep inhibition.
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(librir PRIVATE Qt6::DBus)
