#pragma once
// What a screen reader sees of an image button: a button with its accessible
// name and a press action that does what Return on the button does.
namespace kestrel {

// Registers the image buttons' accessible interface once; later calls do nothing.
void InstallImageButtonAccessibility();

}  // namespace kestrel
