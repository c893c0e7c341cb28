# The Debian package: CPack's DEB generator packs what `cmake --install` installs under /usr, from
# this build (no second build of the player), with the dependencies dpkg-shlibdeps finds in the
# programs. packaging/finish-deb-tree then gives the tree what Debian's policy asks of a package:
# compressed manual pages, the copyright file and the changelog.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zunk)
set(CPACK_PACKAGE_VENDOR "The ZUNK! team")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZUNK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZUNK_HOMEPAGE}")
# The desktop's file type database and menus are refreshed by their own packages' dpkg triggers on
# /usr/share/mime/packages and /usr/share/applications: nothing of ours runs at install.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "musicdisk player for tracker modules and SID tunes
ZUNK! plays musicdisks: folders of packages, each holding tracker modules
(MOD, S3M, XM, IT) or C64 SID tunes, texts and a picture, on a record player
drawn in one small window.
.
The package has the player, znk (the authors' tool that makes, checks and
previews disks) and a demo disk of four packages in /usr/share/zunk/demo-disk.")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/deb-tree.cmake")
set(CPACK_ZUNK_FINISH_DEB_TREE "${CMAKE_SOURCE_DIR}/packaging/finish-deb-tree")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};zunk;ALL;/")
include(CPack)
