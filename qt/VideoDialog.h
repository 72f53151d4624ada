// File > Record video...: the options, asked in a dialog, and the recording itself. The
// window does not film the transfer in its own process (the drawing library has one
// rendering context and one light table, which a second form would share): it writes a
// set-up script that brings a fresh window to its own controls and runs the program
// headless on it (`kelvorin --headless --record OUT ... --script SETUP --progress`),
// showing the progress lines it prints. The set-up script lives in memory only (the
// recorder reads it through an inherited descriptor), and the recorder dies with the
// window (SIGTERM, which it honours). Cancel, or a stop signal to the window, stops that
// process, whose writer removes what it wrote; should it have to be killed, the temporary
// it named is removed here.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QWidget;

struct VideoRequest {
    QString Out;  // OUT.mp4, or a folder (ending in '/') for PNG frames
    int Width = 0, Height = 0;  // device pixels
    int Fps = 25;
    int Cycles = 1;
    qint64 Ticks = 0;  // ticks of the transfer instead of cycles, when above 0
};

// Asks for the options, starting from `request`; false when the user cancels. Options that
// cannot be recorded are refused with the reason, and the dialog stays.
bool AskVideoRequest(QWidget* parent, VideoRequest& request);

// The program's arguments for a request filmed after the set-up script `setupFile`.
QStringList RecordArguments(const VideoRequest& request, const QString& setupFile);

enum class VideoOutcome { Written, Cancelled, Failed };

// Films the request with `program` (the program's own path) after `setupScript`, a
// window-modal progress dialog up meanwhile. `message` says what happened, for the user.
VideoOutcome RecordVideoWithProgress(QWidget* parent, const QString& program, const VideoRequest& request,
                                     const std::string& setupScript, QString& message);
