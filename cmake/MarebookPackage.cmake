# The Debian package "marebook", made by CPack's DEB generator from the same
# install rules as `cmake --install`, under /usr (scripts/package.sh runs it).
# Its libraries' packages are worked out from the binaries by dpkg-shlibdeps;
# the fonts the pages draw with and the toolkit's Japanese texts are named
# here, as nothing links them. The user's data folder is no part of it, so
# an upgrade or a removal never touches the user's tables or settings.

set(MAREBOOK_PACKAGE_MAINTAINER "Marebook developers <marebook@sorrelbrooke.example>"
  CACHE STRING "Maintainer named in the Debian package")

# Debian wants a copyright file and a compressed changelog in the package's
# documentation folder; the changelog's one entry is this version, dated when
# it was configured (or at SOURCE_DATE_EPOCH, for a build that must come out
# the same twice).
string(TIMESTAMP MAREBOOK_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${PROJECT_SOURCE_DIR}/app/desktop/changelog.in" "${PROJECT_BINARY_DIR}/debian/changelog" @ONLY)
execute_process(COMMAND gzip -9nf "${PROJECT_BINARY_DIR}/debian/changelog" COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${PROJECT_SOURCE_DIR}/app/desktop/copyright" "${PROJECT_BINARY_DIR}/debian/changelog.gz"
  DESTINATION share/doc/marebook)

# The manual pages of the commands on the PATH, made from their --help by
# help2man (with the sections a --help does not hold from a .h2m file beside
# the command's source), compressed as Debian wants them; "marebook" has
# Marebook's. Without help2man the install has none.
find_program(MAREBOOK_HELP2MAN help2man)
if(MAREBOOK_HELP2MAN)
  set(man_dir "${PROJECT_BINARY_DIR}/man")
  file(MAKE_DIRECTORY "${man_dir}")
  set(manual_pages)
  foreach(page IN ITEMS "Marebook|pedigree database for Japanese thoroughbreds|app/desktop/Marebook.h2m"
                        "marebook-sample-data|lay a sample database for Marebook|tools/sample_data/marebook-sample-data.h2m")
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 command)
    list(GET page 1 summary)
    list(GET page 2 include)
    add_custom_command(OUTPUT "${man_dir}/${command}.1.gz"
      COMMAND "${MAREBOOK_HELP2MAN}" --no-info --version-string=${PROJECT_VERSION} "--name=${summary}"
        "--include=${PROJECT_SOURCE_DIR}/${include}" "--output=${man_dir}/${command}.1" "$<TARGET_FILE:${command}>"
      COMMAND gzip -9nf "${man_dir}/${command}.1"
      DEPENDS ${command} "${PROJECT_SOURCE_DIR}/${include}"
      COMMENT "Writing the manual page of ${command}"
      VERBATIM)
    list(APPEND manual_pages "${man_dir}/${command}.1.gz")
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
  file(CREATE_LINK Marebook.1.gz "${man_dir}/marebook.1.gz" SYMBOLIC)
  install(FILES ${manual_pages} "${man_dir}/marebook.1.gz" DESTINATION share/man/man1)
else()
  message(WARNING "help2man is not installed: no manual pages (scripts/install-deps.sh --package installs it)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME marebook)
set(CPACK_PACKAGE_VENDOR "Marebook developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pedigree database for Japanese thoroughbreds")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Marebook looks Japanese thoroughbreds up by name, parent, broodmare sire,
trainer, owner or breeder, builds their pedigrees to eleven generations,
finds and numbers their inbreeding crosses, and judges them by a rule-based
pedigree evaluation whose results it stores and by the Dosage method.

It shows a horse, or a planned mating of two parents, as a six- or
nine-generation pedigree table, a cross-horse table and an evaluation sheet;
keeps a pick-up list of horses in .spl files; registers the user's own
horses; and prints every page, or saves it as a PDF file or, for the two
tables, as a web page. The command marebook-sample-data lays a sample
database to try it with. Beside it ships updater (in /usr/lib/marebook, run
as a copy beside an update's script), a small script-driven program that
installs data updates.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MAREBOOK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
