#pragma once
// The simulated PLC behind the simulated devices: the Vonta3 answers every
// PLC datagram whose payload does not carry a service request (A8) with the
// PLC's replies as CD datagrams; the Mobr3 answers every request that is not
// its status query (A0) with them.
namespace sim {

class Mobr3Peer;
class PlcCore;
class Vonta3Device;

// pacedBaud > 0: each answer goes out as late as the request and the reply
// frames need on a line of that many baud (10 bits a byte), as a real
// serial line paces them.
void PlugPlcInto(Vonta3Device &device, PlcCore &core, int pacedBaud = 0);
// The core's delays are not applied here (the peer's own delay is).
void PlugPlcInto(Mobr3Peer &peer, PlcCore &core);

} // namespace sim
