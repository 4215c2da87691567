/*
 * Puts the real HTTP getter and online check behind objects that act on their first call. Each
 * loads the network module, looks up its factory by name, makes the real object and keeps it;
 * every later call goes straight to that object. The two share only resolveInModule, which walks
 * the files in order and acts on the first one that exists.
 */
#include "lookup/network/deferrednetwork.h"

#include "common/failure.h"
#include "lookup/network/networkmodule.h"

#include <QFileInfo>
#include <QLibrary>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only the first existing file is tried. If it fails to load or lacks the symbol, the Failure
// carries the loader's message and later files are not looked at. When no file exists, the message
// lists them all.
template<typename Function>
Function *resolveInModule(const QStringList &moduleFiles, const char *name)
{
    for (const QString &file : moduleFiles) {
        if (!QFileInfo::exists(file))
            continue;
        // The QLibrary may go: without unload() the module stays loaded, as the objects
        // made by it need.
        QLibrary module(file);
        if (auto function = module.resolve(name))
            return reinterpret_cast<Function *>(function);
        throw Failure(module.errorString());
    }
    throw Failure(u"Cannot find the network module (%1)"_s.arg(moduleFiles.join(u", "_s)));
}

class DeferredHttpGet : public HttpGet
{
public:
    explicit DeferredHttpGet(QStringList moduleFiles)
        : m_moduleFiles(std::move(moduleFiles))
    {
    }

    std::optional<HttpAnswer> get(const QUrl &url) override
    {
        // m_real stays empty when loading throws, so the next call tries the module again.
        if (!m_real)
            m_real.reset(resolveInModule<CreateHttpGet>(m_moduleFiles, CreateHttpGetName)());
        return m_real->get(url);
    }

private:
    QStringList m_moduleFiles;
    std::unique_ptr<HttpGet> m_real;
};

class DeferredOnlineCheck : public OnlineCheck
{
public:
    DeferredOnlineCheck(QStringList moduleFiles, QUrl serviceBase)
        : m_moduleFiles(std::move(moduleFiles))
        , m_serviceBase(std::move(serviceBase))
    {
    }

    bool isOnline() override
    {
        if (!m_real)
            m_real.reset(resolveInModule<CreateOnlineCheck>(m_moduleFiles, CreateOnlineCheckName)(m_serviceBase));
        return m_real->isOnline();
    }

private:
    QStringList m_moduleFiles;
    QUrl m_serviceBase;
    std::unique_ptr<OnlineCheck> m_real;
};

} // namespace

std::unique_ptr<HttpGet> deferredHttpGet(QStringList moduleFiles)
{
    return std::make_unique<DeferredHttpGet>(std::move(moduleFiles));
}

std::unique_ptr<OnlineCheck> deferredOnlineCheck(QStringList moduleFiles, QUrl serviceBase)
{
    return std::make_unique<DeferredOnlineCheck>(std::move(moduleFiles), std::move(serviceBase));
}
