#include "support/compact/kd_test_bus.h"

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
