#pragma once

// An IPP proxy that injects faults: in front of a CUPS server, it treats one kind of IPP request as a
// server gone wrong would. It holds the request back, holds, drops, trickles or alters the server's
// answer to it, or answers it itself (busy, or with an HTTP status such as a redirect or a demand for a
// login). Every other request and answer passes, and every request's operation is logged with the time
// it came.
#include <QElapsedTimer>
#include <QLocalServer>
#include <QMutex>
#include <QThread>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cups/ipp.h>

#include <atomic>
#include <functional>
#include <memory>
#include <list>

class IppFaultProxy : public QObject {
public:
    enum class Treat {
        HoldRequest,   // the server hears of the first such request only when released, its client gone or not
        HoldAnswer,    // the server does what the first one asks, and its answer waits until released
        DropAnswer,    // the server does what each one asks, and the connection breaks before the answer
        DropOneAnswer, // as DropAnswer for the first one only
        AnswerBusy,    // the server never hears of any such request, each answered "server-error-busy"
        AnswerStatus,  // the server never hears of any such request, each answered with the HTTP status
        ReplaceAnswer, // the server does what each one asks, and its answer becomes the HTTP status a while later
        TrickleAnswer, // the server never hears of the first one, whose answer comes a byte at a time, never ending
        NoJobNumber,   // the server does what each one asks, and its answer loses the job's number
    };

    IppFaultProxy(const QString& serverPath, ipp_op_t target, Treat treat, int httpStatus = 0)
        : serverPath(serverPath)
        , target(target)
        , treat(treat)
        , httpStatus(httpStatus)
        , listener(this)
        , trickle(this)
    {
        listener.listen(folder.filePath(QStringLiteral("cups.sock")));
        connect(&listener, &QLocalServer::newConnection, this, &IppFaultProxy::Accept);
        trickle.setInterval(100);
        connect(&trickle, &QTimer::timeout, this, &IppFaultProxy::Trickle);
        clock.start();
    }

    // The sockets outlive the links they would tell of their end.
    ~IppFaultProxy() override
    {
        OnItsThread([this] {
            for (Link& link : links) {
                link.client->disconnect();
                link.server->disconnect();
            }
            trickle.stop();
            if (own)
                moveToThread(own->thread());
        });
        if (own) {
            own->quit();
            own->wait();
        }
    }

    // From now on the proxy goes on while the test's thread blocks, as a server does while the window
    // closes.
    void RunOnOwnThread()
    {
        own = std::make_unique<QThread>();
        moveToThread(own.get());
        own->start();
    }
    IppFaultProxy(const IppFaultProxy&) = delete;
    IppFaultProxy& operator=(const IppFaultProxy&) = delete;

    QString Path() const { return listener.fullServerName(); }
    // Until released, every request of this other kind is answered busy too.
    void AnswerBusyToo(ipp_op_t operation) { busyToo = operation; }
    bool Reached() const { return reached; }
    bool Saw(ipp_op_t operation) const { return Count(operation) > 0; }
    qsizetype Count(ipp_op_t operation) const
    {
        const QMutexLocker lock(&logged);
        return std::count_if(operations.begin(), operations.end(),
            [operation](const Seen& seen) { return seen.operation == operation; });
    }
    // Milliseconds since the proxy began, at each request of this kind.
    QList<qint64> Times(ipp_op_t operation) const
    {
        const QMutexLocker lock(&logged);
        QList<qint64> times;
        for (const Seen& seen : operations)
            if (seen.operation == operation)
                times << seen.at;
        return times;
    }
    qint64 Now() const { return clock.elapsed(); }

    // What was held goes on, and from now on everything passes.
    void Release()
    {
        OnItsThread([this] {
            released = true;
            trickle.stop();
            for (Link& link : links) {
                Pass(*link.server, std::exchange(link.heldRequest, {}));
                Pass(*link.client, std::exchange(link.heldAnswer, {}));
                link.holdingRequest = link.holdingAnswer = false;
            }
        });
    }

private:
    // One client's connection, and its own to the server.
    struct Link {
        QLocalSocket* client = nullptr;
        QLocalSocket* server = nullptr;
        QByteArray start; // the start of a request whose operation is not known yet
        bool requestStarts = true;
        bool holdingRequest = false, holdingAnswer = false, alteringAnswer = false, answerReplaced = false;
        QByteArray heldRequest, heldAnswer;
        qsizetype unansweredBytes = 0; // of a request answered by the proxy, still to come from the client
        QByteArray ownAnswer;
    };
    struct Seen {
        ipp_op_t operation;
        qint64 at;
    };
    static constexpr int unknownYet = -1;

    void OnItsThread(const std::function<void()>& work)
    {
        if (thread() == QThread::currentThread())
            work();
        else
            QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
    }

    // To a side that may have gone meanwhile.
    static void Pass(QLocalSocket& to, const QByteArray& data)
    {
        if (!data.isEmpty() && to.state() == QLocalSocket::ConnectedState)
            to.write(data);
    }

    // Where the IPP message of a request that begins with these bytes starts, once its version,
    // operation and request id are in; unknownYet before.
    static qsizetype IppStart(const QByteArray& bytes)
    {
        const qsizetype headersEnd = bytes.indexOf("\r\n\r\n");
        if (headersEnd < 0)
            return unknownYet;
        qsizetype body = headersEnd + 4;
        if (bytes.left(headersEnd).toLower().contains("transfer-encoding: chunked")) {
            const qsizetype sizeEnd = bytes.indexOf("\r\n", body);
            if (sizeEnd < 0)
                return unknownYet;
            body = sizeEnd + 2;
        }
        return bytes.size() < body + 8 ? unknownYet : body;
    }

    // The IPP operation of a request that begins with these bytes; 0 for no IPP request.
    static int Operation(const QByteArray& bytes)
    {
        if (bytes.size() < 5)
            return unknownYet;
        if (!bytes.startsWith("POST "))
            return 0; // another method, or the rest of a request already seen
        const qsizetype body = IppStart(bytes);
        if (body == unknownYet)
            return unknownYet;
        return static_cast<uchar>(bytes[body + 2]) << 8 | static_cast<uchar>(bytes[body + 3]);
    }

    // How many bytes the whole request that begins with these bytes has, by its Content-Length.
    static qsizetype RequestSize(const QByteArray& request)
    {
        const qsizetype body = IppStart(request);
        const QByteArray headers = request.left(body).toLower();
        const qsizetype length = headers.indexOf("content-length: ");
        return length < 0 ? body : body + headers.mid(length + 16).split('\r').first().toLongLong();
    }

    // The HTTP answer "server-error-busy" to the request that begins with these bytes.
    static QByteArray BusyAnswer(const QByteArray& request)
    {
        const qsizetype body = IppStart(request);
        QByteArray ipp = request.mid(body, 2);                         // the client's version
        ipp += QByteArray::fromHex("0507") + request.mid(body + 4, 4); // busy, to the request's id
        ipp += QByteArray::fromHex("01") + QByteArray::fromHex("47") + Text("attributes-charset") + Text("utf-8");
        ipp += QByteArray::fromHex("48") + Text("attributes-natural-language") + Text("en") + QByteArray::fromHex("03");
        return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(ipp.size()) +
               "\r\n\r\n" + ipp;
    }
    // An HTTP answer with this status and no IPP message, as a server in front of CUPS gives it.
    static QByteArray StatusAnswer(int status)
    {
        QByteArray extra;
        if (status / 100 == 3)
            extra = "Location: http://localhost:631/elsewhere\r\n";
        if (status == 401)
            extra = "WWW-Authenticate: Basic realm=\"CUPS\"\r\n";
        return "HTTP/1.1 " + QByteArray::number(status) + " Says So\r\n" + extra +
               "Content-Length: 0\r\nConnection: close\r\n\r\n";
    }
    // An IPP name or value: its length in two bytes, then its bytes.
    static QByteArray Text(const QByteArray& text)
    {
        return QByteArray(1, static_cast<char>(text.size() >> 8)) + QByteArray(1, static_cast<char>(text.size())) +
               text;
    }

    // Swallows what is still to come of a request the proxy answers, and answers once it is all in.
    bool Swallow(Link& link, const QByteArray& data)
    {
        if (link.unansweredBytes <= 0)
            return false;
        link.unansweredBytes -= data.size();
        if (link.unansweredBytes <= 0) {
            if (link.ownAnswer.isEmpty()) {
                trickled = &link; // the answer that never ends begins
                trickle.start();
            } else
                link.client->write(std::exchange(link.ownAnswer, {}));
            link.requestStarts = true;
        }
        return true;
    }

    // One more byte of the answer that never ends: a header line that goes on and on.
    void Trickle()
    {
        if (!trickled || trickled->client->state() != QLocalSocket::ConnectedState)
            return;
        trickled->client->write(trickleSent++ == 0 ? QByteArray("HTTP/1.1 200 OK\r\nX-Still-Coming: ") : "x");
    }

    void Accept()
    {
        Link& link = links.emplace_back();
        link.client = listener.nextPendingConnection();
        link.server = new QLocalSocket(this);
        link.server->connectToServer(serverPath);
        link.server->waitForConnected(5000);
        connect(link.client, &QLocalSocket::readyRead, this, [this, &link] { FromClient(link); });
        connect(link.server, &QLocalSocket::readyRead, this, [this, &link] { FromServer(link); });
        // A request held back is still on its way when its client goes: the server hears it once released.
        connect(link.client, &QLocalSocket::disconnected, link.server, [this, &link] {
            if (trickled == &link)
                trickled = nullptr;
            if (!link.holdingRequest)
                link.server->disconnectFromServer();
        });
        FromClient(link);
    }

    // Answers the request that begins with data itself; the server never hears of it.
    void AnswerOwn(Link& link, const QByteArray& data, const QByteArray& answer)
    {
        reached = true;
        link.ownAnswer = answer;
        link.unansweredBytes = RequestSize(data);
        Swallow(link, data);
    }

    void FromClient(Link& link)
    {
        QByteArray data = link.client->readAll();
        if (Swallow(link, data))
            return;
        if (link.holdingRequest) {
            link.heldRequest += data;
            return;
        }
        if (link.requestStarts) {
            link.start += data;
            const int operation = Operation(link.start);
            if (operation == unknownYet)
                return;
            link.requestStarts = false;
            data = std::exchange(link.start, {});
            if (operation != 0) {
                const QMutexLocker lock(&logged);
                operations.push_back({static_cast<ipp_op_t>(operation), clock.elapsed()});
            }
            const bool targeted = operation == target && !released;
            if (!released && ((targeted && treat == Treat::AnswerBusy) || (busyToo != 0 && operation == busyToo)))
                return AnswerOwn(link, data, BusyAnswer(data));
            if (targeted && treat == Treat::AnswerStatus)
                return AnswerOwn(link, data, StatusAnswer(httpStatus));
            if (targeted && treat == Treat::TrickleAnswer && !reached)
                return AnswerOwn(link, data, {});
            if (targeted && (treat == Treat::ReplaceAnswer || treat == Treat::NoJobNumber)) {
                reached = true;
                link.alteringAnswer = true;
            }
            if (targeted && (treat == Treat::DropAnswer || !reached)) {
                reached = true;
                link.holdingRequest = treat == Treat::HoldRequest;
                link.holdingAnswer = !link.holdingRequest;
            }
            if (link.holdingRequest) {
                link.heldRequest = data;
                return;
            }
        }
        Pass(*link.server, data);
    }

    void FromServer(Link& link)
    {
        const QByteArray data = link.server->readAll();
        if (link.answerReplaced)
            return; // the rest of the server's answer, which the client never hears
        // A "continue" is no answer yet, and goes on unaltered: what the client sends next is the rest of
        // its request.
        if (data.startsWith("HTTP/1.1 100 ") && !link.holdingAnswer) {
            Pass(*link.client, data);
            return;
        }
        if (link.holdingAnswer && (treat == Treat::DropAnswer || treat == Treat::DropOneAnswer)) {
            link.client->abort();
            return;
        }
        if (link.holdingAnswer) {
            link.heldAnswer += data;
            return;
        }
        if (link.alteringAnswer) {
            link.alteringAnswer = false;
            if (treat == Treat::NoJobNumber) {
                QByteArray altered = data;
                Pass(*link.client, altered.replace(Text("job-id"), Text("job-iq")));
            } else {
                link.answerReplaced = true;
                QTimer::singleShot(1500, link.client,
                    [&link, answer = StatusAnswer(httpStatus)] { Pass(*link.client, answer); });
            }
            return;
        }
        if (link.start.isEmpty())
            link.requestStarts = true;
        Pass(*link.client, data);
    }

    const QString serverPath;
    const ipp_op_t target;
    const Treat treat;
    const int httpStatus;
    int busyToo = 0;
    QTemporaryDir folder;
    QLocalServer listener;
    std::list<Link> links;
    mutable QMutex logged;
    QList<Seen> operations;
    std::unique_ptr<QThread> own;
    QElapsedTimer clock;
    QTimer trickle;
    Link* trickled = nullptr;
    qsizetype trickleSent = 0;
    std::atomic<bool> reached = false, released = false;
};
