## Version 1.2
fixed é \\ \