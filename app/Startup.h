#pragma once
// Kestrel's start: Main, the chooser, the main window's load order.
