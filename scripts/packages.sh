# Package lists shared by run.sh and test.sh. qt6-translations-l10n holds Qt's own texts
# (file and print dialogs) in the languages Tarvik speaks.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev qt6-l10n-tools
                qt6-translations-l10n libicu-dev libglib2.0-dev gettext)
# The tests also start the real DOSBox, build CD images, measure text with real fonts, validate
# the desktop and AppStream files and format the manual pages; the window placement is checked
# under a real window manager (openbox on Xvfb, driven with xdotool).
TEST_PACKAGES=(dosbox xorriso fonts-dejavu-core desktop-file-utils appstream groff-base
               xvfb openbox xdotool)
