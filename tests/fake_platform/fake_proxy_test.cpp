/*
 * Drives the fake proxy with cpp-httplib clients. A plain request goes through in absolute form
 * and reaches a fake platform in origin form. A TLS request passes through a CONNECT tunnel. An
 * unreachable origin gets 502. The fixture gives each test its own proxy and stops the test at
 * once if the proxy did not start.
 */
#include "fake_platform/fake_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "fake_platform/fake_platform.h"
#include "fake_platform/test_certificate.h"

namespace nuvracli::fake {
namespace {

class FakeProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(proxy.running()) << proxy.start_error();
        // base_url must point at the port the proxy reports, since tests use it as the HTTP_PROXY
        // value.
        EXPECT_EQ(proxy.base_url(), "http://127.0.0.1:" + std::to_string(proxy.port()));
    }

    FakeProxy proxy;
};

TEST_F(FakeProxyTest, PassesPlainRequestsOnInOriginForm) {
    FakePlatform platform;
    platform.require_bearer(false);
    platform.on("POST", "/api/v2/contacts?x=%2F", Reply::json(R"({"items":[]})"));
    httplib::Client client(platform.base_url());
    client.set_proxy("127.0.0.1", proxy.port());
    // Proxy-Connection is set by hand so the check below shows that the proxy strips it. The
    // escaped "%2F" checks that the target reaches the platform unchanged.
    auto answer = client.Post("/api/v2/contacts?x=%2F", {{"Proxy-Connection", "keep-alive"}}, "{}", "application/json");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->body, R"({"items":[]})");

    ASSERT_EQ(proxy.seen().size(), 1u);
    EXPECT_EQ(proxy.seen()[0].method, "POST");
    EXPECT_EQ(proxy.seen()[0].target, platform.base_url() + "/api/v2/contacts?x=%2F");
    EXPECT_EQ(proxy.seen()[0].headers.get("Content-Type"), "application/json");
    auto arrived = platform.last_request();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->target, "/api/v2/contacts?x=%2F");
    EXPECT_EQ(arrived->body, "{}");
    EXPECT_FALSE(arrived->has_header("Proxy-Connection"));
    proxy.clear_seen();
    EXPECT_TRUE(proxy.seen().empty());
}

TEST_F(FakeProxyTest, TunnelsConnectToATlsPlatform) {
    const auto& certificate = test_certificate();
    ASSERT_TRUE(certificate) << certificate.error();
    FakePlatform platform(Scheme::https);
    platform.require_bearer(false);
    platform.on("GET", "/x", Reply::json("{}"));
    httplib::SSLClient client("127.0.0.1", platform.port());
    client.enable_server_certificate_verification(true);
    client.set_ca_cert_path(certificate->cert_path.c_str());
    client.set_proxy("127.0.0.1", proxy.port());
    auto answer = client.Get("/x");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    // Through a tunnel the proxy sees only the CONNECT with the platform's host and port. The GET
    // travels encrypted and is counted at the platform instead.
    ASSERT_EQ(proxy.seen().size(), 1u);
    EXPECT_EQ(proxy.seen()[0].method, "CONNECT");
    EXPECT_EQ(proxy.seen()[0].target, "127.0.0.1:" + std::to_string(platform.port()));
    EXPECT_EQ(platform.requests_to("/x").size(), 1u);
}

// A port that is bound but never listened on refuses connections for as long as it is held.
class RefusingPort {
public:
    // Binding to port 0 on loopback takes a free port, which getsockname reads back. Without
    // listen, connecting to that port is refused.
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

TEST_F(FakeProxyTest, AnswersBadGatewayWhenTheOriginRefuses) {
    RefusingPort refusing;
    httplib::Client client("127.0.0.1", refusing.port());
    client.set_proxy("127.0.0.1", proxy.port());
    auto answer = client.Get("/x");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 502);
    // The request is recorded even though its origin never answered.
    EXPECT_EQ(proxy.seen().size(), 1u);
}

}  // namespace
}  // namespace nuvracli::fake
