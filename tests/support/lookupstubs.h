#pragma once

#include "lookup/httpget.h"
#include "lookup/onlinecheck.h"

#include <QList>
#include <QUrl>

// Stand-ins for the lookup's ways to the network, for tests of what the lookup makes of
// them; the real ones are tested against a real server.
class FixedOnlineCheck : public OnlineCheck
{
public:
    explicit FixedOnlineCheck(bool online) : m_online(online) {}
    bool isOnline() override { return m_online; }

private:
    bool m_online;
};

// Answers every GET with the same answer, or with none, and records what it was asked.
class ScriptedHttpGet : public HttpGet
{
public:
    explicit ScriptedHttpGet(std::optional<HttpAnswer> answer) : m_answer(std::move(answer)) {}
    std::optional<HttpAnswer> get(const QUrl &url) override
    {
        urls << url;
        return m_answer;
    }
    QList<QUrl> urls;

private:
    std::optional<HttpAnswer> m_answer;
};
