// The chart of the kept days: the net profit day by day, oldest on the left, as a line of
// dots in SVG, with the zero line and the best day marked.
'use strict';

(function (mg) {
  const SVG = 'http://www.w3.org/2000/svg';
  const W = 268, H = 96, PAD = 8;

  function element(name, attributes, parent) {
    const e = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, String(v));
    parent.appendChild(e);
    return e;
  }

  // Draws `days` (oldest first, each with its net profit) into the <svg> `svg`; `best` is
  // the index of the best of them.
  function draw(svg, days, best) {
    svg.replaceChildren();
    svg.setAttribute('viewBox', `0 0 ${W} ${H}`);
    svg.toggleAttribute('hidden', days.length === 0);
    if (!days.length) return;
    const nets = days.map((d) => d.net);
    const top = Math.max(0, ...nets), bottom = Math.min(0, ...nets);
    const span = top - bottom || 1;
    const x = (i) => (days.length === 1 ? W / 2 : PAD + (i * (W - 2 * PAD)) / (days.length - 1));
    const y = (v) => PAD + ((top - v) * (H - 2 * PAD)) / span;
    element('line', { class: 'zero', x1: 0, x2: W, y1: y(0), y2: y(0) }, svg);
    if (days.length > 1)
      element('polyline', { class: 'trend', points: nets.map((v, i) => `${x(i)},${y(v)}`).join(' ') }, svg);
    element('text', { class: 'label', x: 2, y: y(0) - 2 }, svg).textContent = '0';
    if (best >= 0) {
      const left = x(best) > W / 2;
      element('text', { class: 'label best', x: x(best) + (left ? -7 : 7), y: Math.max(y(nets[best]) + 4, 11),
                        'text-anchor': left ? 'end' : 'start' }, svg).textContent = `${nets[best].toLocaleString('ja-JP')}円`;
    }
    nets.forEach((v, i) => {
      const dot = element('circle', { class: i === best ? 'dot best' : 'dot', cx: x(i), cy: y(v), r: i === best ? 4.5 : 2.5 }, svg);
      element('title', {}, dot).textContent = `${days[i].stamp}: ${v}`;
    });
  }

  mg.chart = { draw };
})(window.moguriko = window.moguriko || {});
