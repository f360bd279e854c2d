#pragma once
/// The scripts' protocol buffer modules, over the protocol runtime's descriptors and
/// dynamic messages (see docs/scripting.md):
///
///   luapb.load(bytes)            -- a serialised descriptor file or set; true, or nil, err
///   luapb.has(type)              -- whether a message type is known
///   pb.encode(type, table)       -- the message's wire bytes
///   pb.decode(type, bytes)       -- a table of the message's fields
///   luapb.conv.int64(x), .uint64(x), .tostring(x), .tonumber(x)
///
/// Types are full names ("Message.LoginRequest.ReqAccountLogin"). One descriptor pool per
/// script state; a file's imports may be loaded before or after it. 64-bit fields cross as
/// the engine's 64-bit boxes from 10^14 on, so no digit is lost.

struct lua_State;

extern "C" {
/// "luapb": descriptor loading.
int luaopen_luapb(lua_State *L);
/// "luapb.conv": 64-bit integer conversions.
int luaopen_luapb_conv(lua_State *L);
/// "pb": encoding and decoding.
int luaopen_pb(lua_State *L);
}
