#include "lookup/network/networkmodule.h"

#include "lookup/network/qthttpget.h"
#include "lookup/network/systemonlinecheck.h"

#include <type_traits>

extern "C" {

Q_DECL_EXPORT HttpGet *quorvinCreateHttpGet()
{
    return new QtHttpGet;
}

Q_DECL_EXPORT OnlineCheck *quorvinCreateOnlineCheck(const QUrl &serviceBase)
{
    return new SystemOnlineCheck(serviceBase);
}

} // extern "C"

// The loader casts what it finds under these names to these types; a changed signature
// must fail here, not in the first lookup.
static_assert(std::is_same_v<decltype(quorvinCreateHttpGet), CreateHttpGet>);
static_assert(std::is_same_v<decltype(quorvinCreateOnlineCheck), CreateOnlineCheck>);
