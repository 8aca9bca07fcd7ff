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
tables, as a web page. Beside it ships updater, a small script-driven
program that installs data updates.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MAREBOOK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
