# The preview benchmark loads pictures as the resource preview's picture control does.
target_link_libraries(${name} PRIVATE kw_resources)
