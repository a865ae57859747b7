# Embedded resources, added to the shared-code target.
