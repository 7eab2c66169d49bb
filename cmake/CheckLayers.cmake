# Fails when a folder of src/ includes a folder that comes later in the layer order (the
# folders depend on each other in one direction only), when a folder of the core includes a
# header of a GUI module, or when the core library links one.
# Usage: cmake -DSRC=<src folder> [-DCORE_FOLDERS=<folder;…>] [-DCORE_LINKS=<file>]
#              -P CheckLayers.cmake
# CORE_LINKS names the file in which the build wrote what tarvikcore links.
set(LAYERS support platform dosbox catalogue launcher ui dialogs tools mainwindow app)
# The Qt modules the core does without, and the header names they bring: the module folders
# (<QtWidgets/…>) and the classes of theirs that a plain include would name.
set(GUI_MODULES Gui Widgets PrintSupport Svg Network)
set(GUI_HEADER_REGEX
  "<Qt(Gui|Widgets|PrintSupport|Svg|SvgWidgets|Network)[/>]"
  "<Q(Icon|IconEngine|Image|ImageReader|ImageWriter|Pixmap|Bitmap|Painter|PainterPath|Color|Font|FontMetrics|FontDatabase|Pen|Brush|Palette|Cursor|Screen|Window|GuiApplication|DesktopServices|Clipboard|KeyEvent|MouseEvent|Action|ActionGroup|Shortcut|KeySequence|TextDocument|Validator|StandardItemModel|Movie)>"
  "<Q(Application|Widget|Dialog|MessageBox|Menu|MenuBar|MainWindow|Style|StyleOption|Label|PushButton|AbstractButton|CheckBox|ComboBox|LineEdit|TextEdit|TextBrowser|Layout|BoxLayout|VBoxLayout|HBoxLayout|GridLayout|FormLayout|GroupBox|TabWidget|TreeView|ListView|FileDialog|FileIconProvider|AbstractFileIconProvider|SystemTrayIcon)>"
  "<Q(Printer|PrinterInfo|PrintDialog|SvgRenderer|LocalServer|LocalSocket|TcpSocket|TcpServer|NetworkAccessManager|HostAddress)>")
list(JOIN GUI_HEADER_REGEX "|" gui_header)

set(violations "")
list(LENGTH LAYERS count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET LAYERS ${i} layer)
  list(FIND CORE_FOLDERS "${layer}" core)
  file(GLOB_RECURSE files "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${SRC}" "${file}")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([a-z]+)/.*" "\\1" target "${line}")
      list(FIND LAYERS "${target}" j)
      if(j GREATER i)
        list(APPEND violations "${rel} includes ${target}/")
      endif()
    endforeach()
    if(core GREATER -1)
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
      foreach(line IN LISTS includes)
        if(line MATCHES "${gui_header}")
          string(REGEX REPLACE "^[^<]*(<[^>]*>).*" "\\1" header "${line}")
          list(APPEND violations "${rel} (core) includes the GUI header ${header}")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

if(CORE_LINKS)
  if(NOT EXISTS "${CORE_LINKS}")
    list(APPEND violations "${CORE_LINKS} is missing: the build writes it when it is generated")
  else()
    file(READ "${CORE_LINKS}" links)
    string(STRIP "${links}" links)
    foreach(module IN LISTS GUI_MODULES)
      if(links MATCHES "(^|;)Qt6?::${module}(;|$)")
        list(APPEND violations "the core (tarvikcore) links Qt::${module}")
      endif()
    endforeach()
  endif()
endif()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Against the layer order (${LAYERS}; core: ${CORE_FOLDERS}):\n  ${text}")
endif()
