cmake_minimum_required(VERSION 3.25)

# The desktop id and publisher host that packaging/appid.cmake derives from PublisherHomeBase.
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/appid.cmake)

set(failures 0)
macro(expect url want_host want_id)
  quorvin_url_host(host "${url}")
  quorvin_app_id(id "${url}")
  if(NOT host STREQUAL "${want_host}" OR NOT id STREQUAL "${want_id}")
    message(SEND_ERROR "${url}: got host \"${host}\" and id \"${id}\", want \"${want_host}\" and \"${want_id}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()

#      PublisherHomeBase                   host                 desktop id
expect("http://quorvin.example"            "quorvin.example"    "example.quorvin.Quorvin")
expect("https://www.Soft-Site.com.cn"      "www.soft-site.com.cn" "cn.com.soft_site.www.Quorvin")
expect("http://quorvin.example:8080"       "quorvin.example"    "example.quorvin.Quorvin")
expect("http://user@quorvin.example/x?y#z" "quorvin.example"    "example.quorvin.Quorvin")
expect("http://quorvin.example."           "quorvin.example"    "example.quorvin.Quorvin")
expect("http://10.0.0.5"                   "10.0.0.5"           "_5._0._0._10.Quorvin")
expect("http://localhost"                  "localhost"          "localhost.Quorvin")
expect("quorvin.example"                   "quorvin.example"    "example.quorvin.Quorvin")

if(failures)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
