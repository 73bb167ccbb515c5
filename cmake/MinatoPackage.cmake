# A Debian package of the installed layout: cpack -G DEB in the build folder
# makes minatoboard_<version>_<arch>.deb, installable with
# apt-get install ./minatoboard_*.deb, which fetches the packages below.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME minatoboard)
set(CPACK_PACKAGE_VENDOR "MinatoBoard developers")
set(CPACK_PACKAGE_CONTACT "MinatoBoard maintainers <maintainers@minatoboard.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fare display and operator panel of a Japanese route bus")
# Lines of at most 80 characters, as the control file wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "MinatoBoard shows the fare display that hangs at the front of a Japanese
route bus: sixteen seven-segment fare windows with their numbered-ticket
labels and a dot-matrix stop-name line. Its control panel sets a route and
section, steps the display stop by stop, plays the operator's sounds, speaks
the announcements and previews the numbered ticket.

A route editor, a fare-data converter and a speech tool come with it, and a
sample route with its announcements, sounds and ticket plug-in.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MINATO_HOMEPAGE})
# By package name, as Debian 12 calls them: the libraries the programs link
# or open when first needed (the sound and speech ones, which dpkg-shlibdeps
# cannot see), the Qt screen plug-in, the NMEA plug-in that reads GPS
# receivers, Japanese Qt button texts, the faces the panel maps its Japanese
# fonts to, the voice and its readings, and a SoundFont for MIDI.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libqt6core6, libqt6gui6, libqt6widgets6, libqt6network6, libqt6positioning6, libqt6positioning6-plugins, qt6-qpa-plugins, qt6-translations-l10n, libsdl2-2.0-0, libsndfile1, libfluidsynth3, timgm6mb-soundfont | fluid-soundfont-gm, libespeak-ng1, espeak-ng-data, libmecab2, mecab-ipadic-utf8, libcsv3, libzip4, libavcodec59, libavformat59, libavutil57, libswresample4, libswscale6, fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-noto-cjk")
# The NAIST dictionary reads place names better; the IPA one serves without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "open-jtalk-mecab-naist-jdic")
include(CPack)
