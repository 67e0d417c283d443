#pragma once
// Content-file loaders of the UI components (Canvas, RectTransform, Image, RawImage, Text,
// Button, ScrollRect, RectMask2D), in the format of docs/content-format.md.

namespace pb {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace pb
