// Placeholder so the library exists before its first source file.
namespace lyren_items_anchor {
int anchor = 0;
}
