#include "support/compact/kd_test_bus.h"

#include "compact/kestrel_desk_window.h"
#include "foundation/icon_registry.h"
#include "support/scripted_prompt.h"

namespace {

eKDBufferProtocol& makeProtocol(std::unique_ptr<eCommunication>& communication,
                                std::unique_ptr<eKDBufferProtocol>& protocol, eSimulatedBusAdapter& adapter)
{
    communication = std::make_unique<eCommunication>();
    communication->addConnectorInFront(&adapter);
    communication->connectAdapter();
    communication->setFilter(kdReplyId, kdReplyId2);
    protocol = std::make_unique<eKDBufferProtocol>(*communication);
    protocol->sequence = 1;
    return *protocol;
}

} // namespace

eKDTestBus::eKDTestBus() : protocol(makeProtocol(communication, protocolObject, adapter)) { bus.clearLog(); }

eKDTestBus::~eKDTestBus()
{
    protocolObject.reset();
    communication.reset();
}

std::unique_ptr<eKestrelDeskWindow> kdWindowOnBus(eKDTestBus& bus)
{
    theIconRegistry.registerAll();
    bus.communication->setSpeedAll(1);
    auto window = std::make_unique<eKestrelDeskWindow>(nullptr, "2.5", *bus.communication);
    bool offline = false;
    window->build(false, offline, 1);
    testPrompt().clear();
    return window;
}
