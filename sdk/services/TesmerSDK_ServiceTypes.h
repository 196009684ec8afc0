#pragma once

// Registers the components of the platform services (the compliance dialogs, the tracking
// inspector), so that their templates can name them.
void registerSdkServiceTypes();
