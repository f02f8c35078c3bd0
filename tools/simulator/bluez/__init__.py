"""BlueZ's D-Bus object tree as bluetoothd publishes it, for simulated peripherals."""
