# The built-in template packs, in the order they are searched and listed, and
# the templates of each pack in pack order. Each name is a file <pack>/<id>.json
# beside this list; the build embeds those files in this order.
set(LUMIVALE_TEMPLATE_PACKS standard premium a4)
set(LUMIVALE_TEMPLATE_PACK_standard
    titre statement contenu cartes process kpi graphique tableau citation cloture)
set(LUMIVALE_TEMPLATE_PACK_premium
    title-image statement takeaway-list approach-arch three-pillars image-full loop statement-light
    method-image cta-image section-divider content-text content-two-cols card-grid comparison
    before-after big-number stats quote case-study timeline roadmap checklist matrix-2x2 process)
set(LUMIVALE_TEMPLATE_PACK_a4 one-pager)
