// Open and Listen: the transport a name asks for.
#include "net/Endpoint.h"
#include "net/Files.h"
#include "net/Mqtt.h"
#include "net/Tcp.h"

namespace net {

// Turns an address into a running endpoint: the scheme picks the transport class and, for files
// and stdio, the role picks writer or reader. The Start functions that can fail write their reason
// into the result's error. TcpClient::Start takes no error pointer, as an unreachable peer shows
// only in its health.
Opened Open(const Address& address, const Options& options) {
    Opened o;
    const bool publish = options.role == Role::Publish;
    switch (address.scheme) {
        case Scheme::File:
        case Scheme::Stdio: {
            // Stdio reaches the file classes as an empty path.
            const std::string path = address.scheme == Scheme::File ? address.path : std::string();
            if (publish)
                o.endpoint = FileWriter::Start(path, options, &o.error);
            else
                o.endpoint = FileReader::Start(path, options, &o.error);
            break;
        }
        case Scheme::Tcp:
            o.endpoint = TcpClient::Start(address, options);
            break;
        case Scheme::Mqtt:
        case Scheme::Mqtts:
            o.endpoint = MqttEndpoint::Start(address, options, &o.error);
            break;
    }
    return o;
}

Opened Listen(const ListenAddress& address, const Options& options) {
    Opened o;
    o.endpoint = TcpListener::Start(address, options, &o.error, &o.warning);
    return o;
}

}  // namespace net
