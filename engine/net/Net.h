// The room client in one include: the client and its hub, network views, remote calls,
// streams and notifications.
#pragma once
#include "engine/net/LoopbackHub.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetCodec.h"
#include "engine/net/NetListener.h"
#include "engine/net/NetPlayer.h"
#include "engine/net/NetStream.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetValue.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
