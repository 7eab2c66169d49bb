// The default text editor on Linux and other freedesktop.org systems, as GIO knows it, and the
// terminal an editor that needs one is started in.
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

// GIO's D-Bus headers use "signals" as a member name, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace Platform {

namespace {

struct TUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using TAppInfo = std::unique_ptr<GAppInfo, TUnref>;

struct TListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using TAppList = std::unique_ptr<GList, TListFree>;

bool IsExecutableFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && info.isExecutable();
}

// The file a program name stands for: an absolute name when it can be run, else the name
// looked up on PATH; empty when neither.
QString ResolveProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    if (QDir::isAbsolutePath(program))
        return IsExecutableFile(program) ? program : QString();
    return QStandardPaths::findExecutable(program);
}

// The program an application's desktop entry starts, resolved; empty when it cannot be run.
QString AppProgram(GAppInfo* app)
{
    // GIO's own executable stops at the first blank, which cuts a quoted path with blanks;
    // the command line split the way GIO launches it keeps it whole.
    QString program;
    if (const char* commandLine = g_app_info_get_commandline(app)) {
        gchar** argv = nullptr;
        if (g_shell_parse_argv(commandLine, nullptr, &argv, nullptr)) {
            if (argv[0])
                program = QFile::decodeName(argv[0]);
            g_strfreev(argv);
        }
    }
    if (program.isEmpty()) {
        if (const char* exe = g_app_info_get_executable(app))
            program = QFile::decodeName(exe);
    }
    return ResolveProgram(program);
}

bool WantsTerminal(GAppInfo* app)
{
    return G_IS_DESKTOP_APP_INFO(app)
           && g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(app), "Terminal");
}

// Two names of the same program file, links followed (vi and vim are often one program).
bool SameProgram(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// The terminal GNOME's settings name, when that schema is installed.
QStringList GnomeTerminal()
{
    const char* schemaId = "org.gnome.desktop.default-applications.terminal";
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return {};
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return {};
    const bool complete = g_settings_schema_has_key(schema, "exec")
                          && g_settings_schema_has_key(schema, "exec-arg");
    g_settings_schema_unref(schema);
    if (!complete)
        return {};
    GSettings* settings = g_settings_new(schemaId);
    gchar* exec = g_settings_get_string(settings, "exec");
    gchar* execArg = g_settings_get_string(settings, "exec-arg");
    QStringList command;
    const QString program = ResolveProgram(QFile::decodeName(exec));
    if (!program.isEmpty()) {
        command << program;
        if (execArg && *execArg)
            command << QString::fromUtf8(execArg);
    }
    g_free(exec);
    g_free(execArg);
    g_object_unref(settings);
    return command;
}

} // namespace

QString DefaultTextEditor()
{
    const TAppInfo preferred(g_app_info_get_default_for_type("text/plain", FALSE));
    if (!preferred)
        return {};
    const QString program = AppProgram(preferred.get());
    if (!WantsTerminal(preferred.get()) && !program.isEmpty())
        return program;
    // A terminal editor ends at once when started without a terminal: a graphical one that
    // also opens plain text comes first.
    const TAppList apps(g_app_info_get_all_for_type("text/plain"));
    for (GList* item = apps.get(); item; item = item->next) {
        auto* app = static_cast<GAppInfo*>(item->data);
        if (WantsTerminal(app))
            continue;
        const QString graphical = AppProgram(app);
        if (!graphical.isEmpty())
            return graphical;
    }
    return program;
}

bool RunsInTerminal(const QString& program)
{
    const QString file = ResolveProgram(program);
    if (file.isEmpty())
        return false;
    const TAppList apps(g_app_info_get_all());
    for (GList* item = apps.get(); item; item = item->next) {
        auto* app = static_cast<GAppInfo*>(item->data);
        if (WantsTerminal(app) && SameProgram(AppProgram(app), file))
            return true;
    }
    return false;
}

QStringList TerminalCommand()
{
    // Debian's choice of terminal, then the terminal the desktop names.
    const QString debian = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (!debian.isEmpty())
        return {debian, QStringLiteral("-e")};
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-terminal-exec"));
    if (!xdg.isEmpty())
        return {xdg};
    const QString named = ResolveProgram(qEnvironmentVariable("TERMINAL"));
    if (!named.isEmpty())
        return {named, QStringLiteral("-e")};
    return GnomeTerminal();
}

} // namespace Platform
