// The off-screen HTML document model in one include.
#pragma once

#include "platform/html/HTMLDOMNode.h"
#include "platform/html/HTMLDocument2.h"
#include "platform/html/HTMLElement.h"
#include "platform/html/HTMLElementCollection.h"
