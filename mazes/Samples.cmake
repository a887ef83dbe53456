# Writes the sample mazes with trulimek-generate, the same files on every run
# and every system:
#   cmake -DGENERATOR=build/bin/trulimek-generate -DOUT=mazes -P mazes/Samples.cmake
# (or `cmake --build build --target samples`). EMULATOR, when given, runs
# the generator (wine for the Windows build). From easy to hard.
cmake_minimum_required(VERSION 3.25)

function(sample name)
    execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${ARGN} -- ${OUT}/${name}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}: trulimek-generate failed (${rc}): ${err}")
    endif()
    string(STRIP "${out}" out)
    message(STATUS "${out}")
endfunction()

file(MAKE_DIRECTORY ${OUT})

# Wide corridors, a few turns, black on white; a 24-bit file.
sample(01-first-steps.bmp --cells 5x4 --corridor 40 --wall 8 --seed 3
    --colors 000000,00FF00,FF0000,FFFFFF --format 24)

# All three key pixels navy: the game's green start and red finish. Many
# short dead ends; an 8-bit palette.
sample(02-green-and-red.bmp --cells 10x7 --corridor 24 --wall 6 --carving branching --seed 2
    --same-keys --format 8)

# One long corridor spiralling inwards; RLE-compressed.
sample(03-spiral.bmp --cells 9x9 --corridor 36 --wall 8 --carving spiral
    --colors 000000,FFA000,0000FF,FFFFF0 --format rle8)

# Passages on the diagonals; a 4-bit palette.
sample(04-diagonal.bmp --cells 13x13 --corridor 26 --wall 8 --layout diagonal --seed 4
    --colors 5A3214,00FF00,FF0000,FAF0D2 --format 4)

# Coloured walls; corridors from 8 to 40 pixels wide, a few loops; a
# 24-bit file stored top row first.
sample(05-coloured-walls.bmp --cells 28x18 --corridor 8-32 --wall 5 --braid 10 --seed 5
    --colors 006E82,FFC800,C800C8,FFFFFF --format 24-top-down)

# Narrow and long: three-pixel walls, six-pixel corridors over 1200 pixels.
# No taller, so that the game's window (the maze, a 25-pixel strip and a
# frame of 6 x 25) fits a 1366 x 768 screen.
sample(06-labyrinth.bmp --cells 133x79 --corridor 6 --wall 3 --seed 6
    --colors 141414,00FF00,FF0000,FAFAFA --format rle8)
