# Warnings are errors in our own code; Qt and other imported headers are
# system headers and stay out of it.
function(korvane_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Werror
        -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
        -Woverloaded-virtual -Wimplicit-fallthrough)
endfunction()
