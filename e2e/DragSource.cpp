// A drag source for the end-to-end drop scenario: xdotool can press, move and
// release the pointer, but a drag between two programs needs a program that
// offers the file. A press on this small window starts a real drag of the
// file named on the command line; the desktop's drag protocol then follows
// the pointer wherever xdotool moves it, and the release drops the file.
//
// Usage: kestrel-drag-source FILE
// Prints a line for each step a scenario waits on: "dragging" once the drag
// follows the pointer, "taken" whenever the target under the pointer says it
// would take the drop, and at the release "accepted" or "refused". It stays
// until it is ended: the target fetches the dropped data from it after the
// drag has ended here.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

void say(const char* line) { QTextStream(stdout) << line << Qt::endl; }

class DragSource : public QWidget {
public:
    explicit DragSource(const QUrl& file) : file_(file) {
        setWindowTitle(QStringLiteral("Drag source"));
        resize(160, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || dragging_) return;
        dragging_ = true;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({file_});
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) say("taken");
        });
        // The first event the drag's own loop handles: the pointer is its now.
        QTimer::singleShot(0, this, [] { say("dragging"); });
        // Runs until the release, following the real pointer.
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        say(done == Qt::IgnoreAction ? "refused" : "accepted");
    }

private:
    QUrl file_;
    bool dragging_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: kestrel-drag-source FILE" << Qt::endl;
        return 2;
    }
    DragSource source(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    source.show();
    return app.exec();
}
