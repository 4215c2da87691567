# The names the desktop knows Quorvin by, derived from the build setting PublisherHomeBase.

# quorvin_url_host(<out> <url>): the host of a "scheme://host[:port][/...]" address, in
# lower case and without the root's final dot.
function(quorvin_url_host out url)
  string(REGEX REPLACE "^[A-Za-z][A-Za-z0-9+.-]*://" "" host "${url}")
  string(REGEX REPLACE "^[^@/]*@" "" host "${host}")
  string(REGEX REPLACE "[:/?#].*$" "" host "${host}")
  string(REGEX REPLACE "[.]$" "" host "${host}")
  string(TOLOWER "${host}" host)
  set(${out} "${host}" PARENT_SCOPE)
endfunction()

# quorvin_app_id(<out> <url>): the reverse-DNS id of the desktop entry, the metainfo and the
# icon: the publisher's host backwards, then the product, http://quorvin.example giving
# example.quorvin.Quorvin. Each part of such an id may hold only letters, digits and "_"
# and must not start with a digit, which a host like 10.0.0.5 or my-soft.cn would break.
function(quorvin_app_id out url)
  quorvin_url_host(host "${url}")
  string(REPLACE "." ";" labels "${host}")
  list(REVERSE labels)
  set(parts "")
  foreach(label IN LISTS labels)
    string(REGEX REPLACE "[^a-z0-9_]" "_" label "${label}")
    if(label MATCHES "^[0-9]")
      string(PREPEND label "_")
    endif()
    if(NOT label STREQUAL "")
      list(APPEND parts "${label}")
    endif()
  endforeach()
  list(APPEND parts Quorvin)
  list(JOIN parts "." id)
  set(${out} "${id}" PARENT_SCOPE)
endfunction()
