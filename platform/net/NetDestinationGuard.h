// Where a transfer of an address that came from outside data (a picture cell of someone's CSV,
// a picture of a foreign description) may connect: only to the open web. Loopback,
// link-local, private and unspecified destinations, IPv4 and IPv6 (IPv4-mapped and
// IPv4-compatible ones by the IPv4 address they carry), are refused, so no such address makes
// a camera or a service of this machine or its network answer for the item's public pictures.
// The seller's settings may open loopback, and the private network (for pictures on a server
// of the seller's own network), each on its own; link-local and the rest stay refused.
// The check is made on the address actually connected, for every connection a transfer
// opens (each hop of a redirect, after every name lookup) and again before each request goes
// out over a connection, a reused one included.
//
// The marketplace gateway and the maker's update server are no outside data: their transfers
// are not guarded.
#pragma once

#include <sys/socket.h>

#include <atomic>

// True when a transfer of outside data may connect to the address: a public one, this
// machine's loopback while SetOutsideFetchesMayUseLoopback allows it, or a private-network one
// while SetOutsideFetchesMayUsePrivateNetwork allows it.
bool OutsideFetchMayConnect(const sockaddr* address, socklen_t length);
// The same for a numeric address as libcurl reports it ("127.0.0.1", "::1").
bool OutsideFetchMayConnect(const char* numericAddress);

// Whether outside addresses may reach this machine's loopback (127.0.0.0/8, ::1): off unless
// the program's settings turn it on ("tbsystem.ini" [system] allow_loopback_pictures, for the
// demo marketplace and the tests, whose pictures are served on loopback). Any thread.
void SetOutsideFetchesMayUseLoopback(bool allowed);

// Whether outside addresses may reach the private network (10.0.0.0/8, 172.16.0.0/12,
// 192.168.0.0/16, fc00::/7), where a seller may keep pictures on a server of the shop's own
// network: off unless the program's settings turn it on ("tbsystem.ini" [system]
// allow_private_network_pictures). Never loopback (its own switch) nor link-local. Any thread.
void SetOutsideFetchesMayUsePrivateNetwork(bool allowed);

// Puts the guard on a libcurl easy handle (CURL*): a destination refused fails the transfer
// (libcurl's CURLE_COULDNT_CONNECT or CURLE_ABORTED_BY_CALLBACK) and sets *refused, which
// must live as long as the handle. False when libcurl refused an option.
bool GuardOutsideDestinations(void* curl, std::atomic<bool>* refused);
