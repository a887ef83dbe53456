# Writes SITE/sw.js from TEMPLATE: the files the worker keeps on install
# (FILES, a list separated by commas, and every sample's preview under
# SITE/mazes; a sample itself is kept once it is chosen), those it keeps
# later (LATER) and the version, a digest of all their names and contents,
# so any change to a file is a new worker. Run at every build; the file is
# rewritten only when it changes.
#   cmake -DSITE=... -DTEMPLATE=... -DFILES=a,b,c -DLATER=d,e -P ServiceWorker.cmake
string(REPLACE "," ";" files "${FILES}")
string(REPLACE "," ";" later "${LATER}")
file(GLOB samples RELATIVE "${SITE}" "${SITE}/mazes/*.png")
list(SORT samples)
list(APPEND files ${samples})
set(digests "")
# Each of the files quoted for the worker's list in `out`, its digest added.
function(trulimek_kept files out)
    set(quoted "")
    foreach(file IN LISTS files)
        if(NOT EXISTS "${SITE}/${file}")
            message(FATAL_ERROR "the page's file ${SITE}/${file} is missing")
        endif()
        file(SHA256 "${SITE}/${file}" digest)
        string(APPEND digests "${file} ${digest}\n")
        list(APPEND quoted "\"${file}\"")
    endforeach()
    list(JOIN quoted ", " joined)
    set(${out} "${joined}" PARENT_SCOPE)
    set(digests "${digests}" PARENT_SCOPE)
endfunction()
trulimek_kept("${files}" TRULIMEK_SITE_FILES)
trulimek_kept("${later}" TRULIMEK_SITE_LATER)
# The samples the worker keeps once chosen: a changed one is a new worker too.
file(GLOB chosen RELATIVE "${SITE}" "${SITE}/mazes/*.bmp")
list(SORT chosen)
foreach(file IN LISTS chosen)
    file(SHA256 "${SITE}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 TRULIMEK_SITE_VERSION)
file(READ "${TEMPLATE}" template)
file(CONFIGURE OUTPUT "${SITE}/sw.js" CONTENT "${template}" @ONLY)
