#pragma once

// A proxy in front of a CUPS server that treats one kind of IPP request as a server gone wrong
// would: it holds the request back, holds or drops the server's answer to it, or answers it busy
// itself. Every other request and answer passes, and every request's operation is logged.
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <cups/ipp.h>

#include <functional>
#include <list>

class AnswerHolder : public QObject {
public:
    enum class Treat {
        HoldRequest,   // the server hears of the first such request only when released, its client gone or not
        HoldAnswer,    // the server does what the first one asks, and its answer waits until released
        DropAnswer,    // the server does what each one asks, and the connection breaks before the answer
        DropOneAnswer, // as DropAnswer for the first one only
        AnswerBusy,    // the server never hears of any such request, each answered "server-error-busy"
    };

    AnswerHolder(const QString& serverPath, ipp_op_t target, Treat treat)
        : serverPath(serverPath)
        , target(target)
        , treat(treat)
    {
        listener.listen(folder.filePath(QStringLiteral("cups.sock")));
        connect(&listener, &QLocalServer::newConnection, this, &AnswerHolder::Accept);
    }

    // The sockets outlive the links they would tell of their end.
    ~AnswerHolder() override
    {
        for (Link& link : links) {
            link.client->disconnect();
            link.server->disconnect();
        }
    }
    AnswerHolder(const AnswerHolder&) = delete;
    AnswerHolder& operator=(const AnswerHolder&) = delete;

    QString Path() const { return listener.fullServerName(); }
    // Until released, every request of this other kind is answered busy too.
    void AnswerBusyToo(ipp_op_t operation) { busyToo = operation; }
    bool Reached() const { return reached; }
    bool Saw(ipp_op_t operation) const { return operations.contains(operation); }

    // What was held goes on, and from now on everything passes.
    void Release()
    {
        released = true;
        for (Link& link : links) {
            Pass(*link.server, std::exchange(link.heldRequest, {}));
            Pass(*link.client, std::exchange(link.heldAnswer, {}));
            link.holdingRequest = link.holdingAnswer = false;
        }
    }

private:
    // One client's connection, and its own to the server.
    struct Link {
        QLocalSocket* client = nullptr;
        QLocalSocket* server = nullptr;
        QByteArray start; // the start of a request whose operation is not known yet
        bool requestStarts = true;
        bool holdingRequest = false, holdingAnswer = false;
        QByteArray heldRequest, heldAnswer;
        qsizetype unansweredBytes = 0; // of a request answered busy, still to come from the client
        QByteArray busyAnswer;
    };
    static constexpr int unknownYet = -1;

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

    // The HTTP answer "server-error-busy" to the request that begins with these bytes, and how many
    // bytes the whole request has, by its Content-Length.
    static std::pair<QByteArray, qsizetype> BusyAnswer(const QByteArray& request)
    {
        const qsizetype body = IppStart(request);
        const QByteArray headers = request.left(body).toLower();
        const qsizetype length = headers.indexOf("content-length: ");
        const qsizetype size = length < 0 ? body : body + headers.mid(length + 16).split('\r').first().toLongLong();
        QByteArray ipp = request.mid(body, 2);                         // the client's version
        ipp += QByteArray::fromHex("0507") + request.mid(body + 4, 4); // busy, to the request's id
        ipp += QByteArray::fromHex("01") + QByteArray::fromHex("47") + Text("attributes-charset") + Text("utf-8");
        ipp += QByteArray::fromHex("48") + Text("attributes-natural-language") + Text("en") + QByteArray::fromHex("03");
        const QByteArray http =
            "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(ipp.size()) +
            "\r\n\r\n";
        return {http + ipp, size};
    }
    // An IPP name or value: its length in two bytes, then its bytes.
    static QByteArray Text(const QByteArray& text)
    {
        return QByteArray(1, static_cast<char>(text.size() >> 8)) + QByteArray(1, static_cast<char>(text.size())) +
               text;
    }

    // Swallows what is still to come of a request answered busy, and answers once it is all in.
    bool Swallow(Link& link, const QByteArray& data)
    {
        if (link.unansweredBytes <= 0)
            return false;
        link.unansweredBytes -= data.size();
        if (link.unansweredBytes <= 0) {
            link.client->write(std::exchange(link.busyAnswer, {}));
            link.requestStarts = true;
        }
        return true;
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
        connect(link.client, &QLocalSocket::disconnected, link.server, [&link] {
            if (!link.holdingRequest)
                link.server->disconnectFromServer();
        });
        FromClient(link);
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
            if (operation != 0)
                operations << static_cast<ipp_op_t>(operation);
            if (!released && ((operation == target && treat == Treat::AnswerBusy) || operation == busyToo)) {
                reached = true;
                auto [answer, size] = BusyAnswer(data);
                link.busyAnswer = answer;
                link.unansweredBytes = size;
                Swallow(link, data);
                return;
            }
            if (operation == target && !released && (treat == Treat::DropAnswer || !reached)) {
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
        if (link.holdingAnswer && (treat == Treat::DropAnswer || treat == Treat::DropOneAnswer)) {
            link.client->abort();
            return;
        }
        if (link.holdingAnswer) {
            link.heldAnswer += data;
            return;
        }
        if (link.start.isEmpty())
            link.requestStarts = true;
        Pass(*link.client, data);
    }

    const QString serverPath;
    const ipp_op_t target;
    const Treat treat;
    int busyToo = 0;
    QTemporaryDir folder;
    QLocalServer listener;
    std::list<Link> links;
    QList<ipp_op_t> operations;
    bool reached = false, released = false;
};
