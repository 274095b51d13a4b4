#pragma once

// A proxy in front of a CUPS server that treats one kind of IPP request as a server gone wrong
// would: it holds the request back, or holds or drops the server's answer to it. Every other
// request and answer passes, and every request's operation is logged.
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <cups/ipp.h>

#include <list>

class AnswerHolder : public QObject {
public:
    enum class Treat {
        HoldRequest, // the server never hears of the first such request, until released
        HoldAnswer,  // the server does what the first one asks, and its answer waits until released
        DropAnswer,  // the server does what each one asks, and the connection breaks before the answer
    };

    AnswerHolder(const QString& serverPath, ipp_op_t target, Treat treat)
        : serverPath(serverPath)
        , target(target)
        , treat(treat)
    {
        listener.listen(folder.filePath(QStringLiteral("cups.sock")));
        connect(&listener, &QLocalServer::newConnection, this, &AnswerHolder::Accept);
    }

    QString Path() const { return listener.fullServerName(); }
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
    };
    static constexpr int unknownYet = -1;

    // To a side that may have gone meanwhile.
    static void Pass(QLocalSocket& to, const QByteArray& data)
    {
        if (!data.isEmpty() && to.state() == QLocalSocket::ConnectedState)
            to.write(data);
    }

    // The IPP operation of a request that begins with these bytes; 0 for no IPP request.
    static int Operation(const QByteArray& bytes)
    {
        if (bytes.size() < 5)
            return unknownYet;
        if (!bytes.startsWith("POST "))
            return 0; // another method, or the rest of a request already seen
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
        if (bytes.size() < body + 4)
            return unknownYet;
        return static_cast<uchar>(bytes[body + 2]) << 8 | static_cast<uchar>(bytes[body + 3]);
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
        connect(link.client, &QLocalSocket::disconnected, link.server, &QLocalSocket::disconnectFromServer);
        FromClient(link);
    }

    void FromClient(Link& link)
    {
        QByteArray data = link.client->readAll();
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
        if (link.holdingAnswer && treat == Treat::DropAnswer) {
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
    QTemporaryDir folder;
    QLocalServer listener;
    std::list<Link> links;
    QList<ipp_op_t> operations;
    bool reached = false, released = false;
};
