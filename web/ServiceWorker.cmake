# Writes SITE/sw.js from TEMPLATE: the files the worker keeps (FILES, a list
# separated by commas, and every sample's preview under SITE/mazes; a sample
# itself is kept once it is chosen) and the version, a
# digest of their names and contents, so any change to a file is a new
# worker. Run at every build; the file is rewritten only when it changes.
#   cmake -DSITE=... -DTEMPLATE=... -DFILES=a,b,c -P ServiceWorker.cmake
string(REPLACE "," ";" files "${FILES}")
file(GLOB samples RELATIVE "${SITE}" "${SITE}/mazes/*.png")
list(SORT samples)
list(APPEND files ${samples})
set(quoted "")
set(digests "")
foreach(file IN LISTS files)
    if(NOT EXISTS "${SITE}/${file}")
        message(FATAL_ERROR "the page's file ${SITE}/${file} is missing")
    endif()
    file(SHA256 "${SITE}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
    list(APPEND quoted "\"${file}\"")
endforeach()
# The samples the worker keeps once chosen: a changed one is a new worker too.
file(GLOB chosen RELATIVE "${SITE}" "${SITE}/mazes/*.bmp")
list(SORT chosen)
foreach(file IN LISTS chosen)
    file(SHA256 "${SITE}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 TRULIMEK_SITE_VERSION)
list(JOIN quoted ", " TRULIMEK_SITE_FILES)
file(READ "${TEMPLATE}" template)
file(CONFIGURE OUTPUT "${SITE}/sw.js" CONTENT "${template}" @ONLY)
