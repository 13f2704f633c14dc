// Stand-in for the page's script until the page's own build is present.
document.documentElement.dataset.page = "placeholder";
