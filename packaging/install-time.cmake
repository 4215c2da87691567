# Run by `cmake --install` and by cpack, after packaging/CMakeLists.txt has set the build's
# values. CMAKE_INSTALL_PREFIX is the prefix the files will live under (/usr in the .deb),
# without DESTDIR or cpack's staging folder in front of it.

# GNUInstallDirs' folders are relative to the prefix unless given absolute.
foreach(dir bindir datadir unit_dir man_dir doc_dir)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(QUORVIN_FULL_BINDIR "${bindir}")
set(QUORVIN_FULL_DATADIR "${datadir}")

# An install and a cpack run may go on at the same time from one build, so each takes a
# work folder of its own.
string(RANDOM LENGTH 12 run)
set(work "${work}/${run}")
file(REMOVE_RECURSE "${work}")
configure_file("${templates}/quorvin-locator.service.in" "${work}/quorvin-locator.service" @ONLY)
file(INSTALL "${work}/quorvin-locator.service" DESTINATION "${unit_dir}")

# Manual pages and the changelog are installed compressed, without a time stamp in the
# gzip header, so that two builds of one version give the same package.
function(install_gzipped template name destination)
  configure_file("${templates}/${template}" "${work}/${name}" @ONLY)
  execute_process(COMMAND gzip -9 -n -f "${work}/${name}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${work}/${name}")
  endif()
  file(INSTALL "${work}/${name}.gz" DESTINATION "${destination}")
endfunction()

install_gzipped(quorvin.1.in quorvin.1 "${man_dir}")
install_gzipped(quorvin-locator.1.in quorvin-locator.1 "${man_dir}")
install_gzipped(changelog.in changelog "${doc_dir}")
file(REMOVE_RECURSE "${work}")
