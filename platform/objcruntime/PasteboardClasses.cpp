/*
 * Puts the pasteboard and its items behind two classes whose methods unwrap the receiver, check
 * the arguments and pass the call to the C++ pasteboard. Strings and URLs are converted on the
 * way, and a missing string becomes nil. Both classes refuse alloc: the board is reached through
 * generalPasteboard and its items through pasteboardItems.
 */
#include "objcruntime/ClassDefinition.h"
#include "objcruntime/FoundationObjects.h"
#include "objcruntime/StandardClasses.h"
#include "pasteboard/Pasteboard.h"

namespace platform::objc {
namespace {

class PasteboardObject : public Object {
 public:
  PasteboardObject(const Class* isa, Pasteboard& board) : Object(isa), pasteboard(board) {}
  // Not owned: the board must outlive this object.
  Pasteboard& pasteboard;
};

class PasteboardItemObject : public Object {
 public:
  PasteboardItemObject(const Class* isa, PasteboardItem value)
      : Object(isa), item(std::move(value)) {}
  // Held by value, so the object doesn't depend on the list it was taken from.
  PasteboardItem item;
};

id stringOrNil(std::optional<std::string> value) {
  return value ? makeString(std::move(*value)) : nullptr;
}

void definePasteboardItem(const Class& object) {
  auto [cls, meta] = defineClass("NSPasteboardItem", &object, refuseAlloc);
  cls.addMethod(
      "stringForType:", +[](id self, SEL, id type) {
        const std::string& name = stringArgument(type, "-[NSPasteboardItem stringForType:]");
        return stringOrNil(instance<PasteboardItemObject>(self).item.stringForType(name));
      });
}

void definePasteboard(const Class& object) {
  auto [cls, meta] = defineClass("NSPasteboard", &object, refuseAlloc);
  meta.addMethod(
      "generalPasteboard", +[](id, SEL) -> id {
        // One object for the process, never released, as the platform's is.
        static PasteboardObject* const general =
            new PasteboardObject(&requireClass("NSPasteboard"), Pasteboard::general());
        return general;
      });
  cls.addMethod(
      "clearContents", +[](id self, SEL) {
        return NSInteger{instance<PasteboardObject>(self).pasteboard.clearContents()};
      });
  // Only URL objects can be written here; an array holding anything else is refused whole.
  cls.addMethod(
      "writeObjects:", +[](id self, SEL, id objects) {
        const ArrayObject& array = arrayArgument(objects, "-[NSPasteboard writeObjects:]");
        const Class& urlClass = requireClass("NSURL");
        std::vector<PasteboardItem> items;
        for (id element : array.elements) {
          // The class has to match exactly; an instance of a subclass is refused too. Returning
          // before writeItems means a bad element late in the array leaves the board as it was:
          // two URLs and a string write nothing.
          if (element->isa() != &urlClass) return NO;
          items.push_back(PasteboardItem::forURL(instance<UrlObject>(element).url));
        }
        return instance<PasteboardObject>(self).pasteboard.writeItems(items) ? YES : NO;
      });
  cls.addMethod(
      "setString:forType:", +[](id self, SEL, id value, id type) {
        // The value is checked before the type, but setString takes the type first.
        const std::string& text = stringArgument(value, "-[NSPasteboard setString:forType:]");
        const std::string& name = stringArgument(type, "-[NSPasteboard setString:forType:]");
        return instance<PasteboardObject>(self).pasteboard.setString(name, text) ? YES : NO;
      });
  cls.addMethod(
      "pasteboardItems", +[](id self, SEL) {
        // Holds bare pointers. The pool owns each item's first reference and makeArray adds
        // another, so an array that the caller retains keeps its items past the drain.
        std::vector<id> items;
        const Class& itemClass = requireClass("NSPasteboardItem");
        for (PasteboardItem& item : instance<PasteboardObject>(self).pasteboard.items())
          items.push_back(autorelease(new PasteboardItemObject(&itemClass, std::move(item))));
        return makeArray(items);
      });
  cls.addMethod(
      "stringForType:", +[](id self, SEL, id type) {
        const std::string& name = stringArgument(type, "-[NSPasteboard stringForType:]");
        return stringOrNil(instance<PasteboardObject>(self).pasteboard.stringForType(name));
      });
}

}  // namespace

// Needs the root class to be defined already, as both classes inherit retain and release from it.
void defineAppKitClasses(const Class& object) {
  definePasteboardItem(object);
  definePasteboard(object);
}

}  // namespace platform::objc
